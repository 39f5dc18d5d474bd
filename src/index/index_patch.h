#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/string_hash.h"
#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/folder_walk.h"
#include "index/kind_table.h"

namespace hopp {

// The children of every row of an index, in entry order (newest first).
struct RowChildren {
  std::vector<uint32_t> first;  // by row, into entries; one more than there are rows
  std::vector<uint32_t> entries;
  std::vector<int32_t> rowOfEntry;  // -1: not entered

  explicit RowChildren(const FileIndex& index);
};

// Where a folder's contents come from in the new index: a row of the old index, or a node of a
// tree walked for the change.
struct PatchSource {
  const WalkedTree* walked = nullptr;  // null: `at` is an old row
  uint32_t at = 0;
  bool carried = false;  // an old row placed elsewhere now (a folder renamed): taken as new
};

// One child of an old folder whose listing changed: an old entry kept as it is, or a record
// found on disk now. `sub`: what an entered folder holds.
struct PatchChild {
  static constexpr uint32_t kFresh = UINT32_MAX;
  uint32_t oldEntry = kFresh;
  ListedChild record;     // when fresh
  std::string_view name;  // when fresh
  std::optional<PatchSource> sub;
};

// Lays out a new index from an old one and the folders whose listings changed, numbered newest
// first as a rebuild numbers them: a subtree with no change is kept without asking for its
// listings, and the changed entries are merged into the old ranks instead of sorting them again.
// The old index is only read.
class IndexPatch {
 public:
  // Fills the children an old row holds now, in order.
  using Listing = std::function<void(uint32_t row, std::vector<PatchChild>& out)>;

  IndexPatch(const FileIndex& old, const RowChildren& children, KindTable& kinds, WorkerPool& pool);

  // The listing of `row` differs from the old one: it is asked for through Listing.
  void MarkChanged(uint32_t row);
  // Whether the row or a row below it changed; such a row cannot be carried elsewhere.
  bool IsDirty(uint32_t row) const { return dirty_[row]; }
  // One source per target in `targets` (nullopt: not walked now).
  FileIndex Build(const std::vector<std::optional<PatchSource>>& targets,
                  const std::vector<std::string>& targetPaths, const Listing& listing);

  struct WalkedFolder {
    const WalkedTree* tree;
    uint32_t node;
    uint32_t row;  // in the new index
  };
  // After Build: the new row of every old row (-1: gone), and the walked folders placed.
  std::vector<int32_t> rowOfOldRow;
  std::vector<WalkedFolder> walkedFolders;

 private:
  struct Frame;
  void EmitTarget(const PatchSource& source, size_t target, uint32_t walkedIndex,
                  const Listing& listing);
  void OldListing(const PatchSource& source, const Listing& listing, std::vector<PatchChild>& out);
  void Descend(uint32_t entry, std::string_view name, const PatchSource& sub,
               const Listing& listing, std::vector<Frame>& stack);
  bool NextChild(Frame& frame, const Listing& listing, std::vector<Frame>& stack);
  // A target's row names its walked index; a folder's row its entry, whose DirIndex is the parent.
  uint32_t AddRow(bool target, uint32_t entry);
  void CopySubtree(uint32_t oldRow, uint32_t newRow);
  uint32_t KeepOld(uint32_t oldEntry, uint32_t row);
  ListedChild RecordOf(uint32_t oldEntry) const;
  uint32_t AddFresh(const ListedChild& record, std::string_view name, Frame& frame);
  uint32_t FolderKind(Frame& frame);
  // `file`: the name is a file's, which without an extension is no folder's kind.
  uint32_t KindOfName(std::string_view name, size_t folderLength, bool file);
  void LayOutNewestFirst();
  bool Newer(uint32_t a, uint32_t b) const;
  std::vector<uint32_t> MergeIntoOldOrder(const std::vector<uint32_t>& fresh);

  const FileIndex& old_;
  const RowChildren& children_;
  KindTable& kinds_;
  WorkerPool& pool_;
  std::vector<bool> dirty_;           // by old row: it or a row below it changed
  std::vector<bool> changed_;         // by old row: its own listing changed
  std::vector<uint32_t> newOfOld_;    // by old entry; kGone: left or taken again from disk
  std::vector<uint32_t> freshNames_;  // by new entry: index into names_, or kOld
  std::vector<int64_t> times_;        // by new entry, until they are laid out
  std::vector<std::string_view> names_;
  std::vector<KindTable::NewRow> newKindRows_;
  std::vector<uint32_t> targetKinds_;
  std::unordered_map<std::string, uint32_t, TransparentStringHash, std::equal_to<>> kindOfExt_;
  std::vector<std::pair<bool, uint32_t>> rows_;  // target?, walked index or entry
  std::string path_;                             // of the folder being laid out, ending with "/"
  FileIndex index_;
  std::string scratch_;
};

}  // namespace hopp
