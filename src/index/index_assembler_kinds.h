#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/string_hash.h"
#include "index/folder_walk.h"
#include "index/kind_table.h"

namespace hopp {

// Kinds met by the parts of a parallel assembly. Every extension gets one provisional id, the
// same in every part; each part keeps, per extension, the earliest position it met it at. Resolve
// then asks the kind table for each extension in the order of those positions, which is the order a
// single pass over the layout would ask in, so the table's rows, and the paths that name new ones,
// are the same however the work was split.
class KindCollector {
 public:
  // Ids below `targets` stand for the kind of each target itself.
  explicit KindCollector(size_t targets) : exts_(targets), next_(static_cast<uint32_t>(targets)) {}
  KindCollector(const KindCollector&) = delete;
  KindCollector& operator=(const KindCollector&) = delete;

  // Where a name was met: the folder holding it and its name's handle (to name a new row).
  struct Origin {
    int32_t folderNode;
    uint32_t nameHandle;
  };

  class Part {
   public:
    explicit Part(KindCollector& collector) : collector_(collector) {}
    // The provisional id of a lowered extension met at `position`.
    uint32_t IdOf(std::string_view lowerExt, uint32_t position, Origin origin);

   private:
    friend class KindCollector;
    struct First {
      uint32_t id;
      uint32_t position;
      Origin origin;
    };
    KindCollector& collector_;
    std::unordered_map<std::string, uint32_t, TransparentStringHash, std::equal_to<>> byExt_;
    std::vector<First> firsts_;
  };

  // Ids to kind table rows. `targetStarts[t]`: where target t's entries begin, or -1 when the
  // target was not walked.
  std::vector<uint32_t> Resolve(const std::vector<Part>& parts, const WalkedTree& tree,
                                const std::vector<std::string>& targets,
                                const std::vector<int64_t>& targetStarts, KindTable& kinds,
                                std::vector<KindTable::NewRow>& newRows) const;

 private:
  uint32_t IdFor(std::string_view lowerExt);

  std::mutex mutex_;  // the parts ask for ids at once
  std::unordered_map<std::string, uint32_t, TransparentStringHash, std::equal_to<>> ids_;
  std::vector<std::string_view> exts_;  // by id, into ids_'s keys
  uint32_t next_;
};

}  // namespace hopp
