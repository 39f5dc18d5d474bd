#pragma once
#include <string>
#include <vector>

#include "base/string_hash.h"
#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/folder_walk.h"
#include "index/kind_table.h"

namespace hopp {

// Lays the walker threads' listings out as one FileIndex in the pre-order of a single-threaded
// walk: each folder's entry is followed by everything below it, then by its later siblings.
// Each listing is freed as soon as it is laid out, so that the walk's result and the new index
// are not held whole at once.
class IndexAssembler {
 public:
  IndexAssembler(WalkedTree& tree, KindTable& kinds, WorkerPool& pool)
      : tree_(tree), kinds_(kinds), pool_(pool) {}

  FileIndex Assemble(const std::vector<std::string>& targets);

 private:
  void WalkDirectory(const std::string& target, int32_t node);
  uint32_t KindOf(std::string_view lowerName, std::string_view folderPath, std::string_view name);
  void Append(const FolderListing& listing, const ListedChild& child, uint32_t row, uint32_t kind);
  void LayOutNewestFirst();

  WalkedTree& tree_;
  KindTable& kinds_;
  WorkerPool& pool_;
  FileIndex index_;
  std::string slots_;  // the arena's slots in walk order, until laid out newest first
  std::vector<uint16_t> slotLengths_;
  std::unordered_map<std::string, uint32_t, TransparentStringHash, std::equal_to<>> kindCache_;
  std::vector<KindTable::NewRow> newKindRows_;
};

}  // namespace hopp
