#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/exclusion_list.h"
#include "index/folder_walk_store.h"
#include "index/mount_table.h"

namespace hopp {

// One entry of a listed folder, as the walker threads record it: sixteen bytes, the name kept
// apart in the tree's name store.
struct ListedChild {
  int64_t time = 0;
  uint64_t size : 47 = 0;  // bytes, clamped to kMaxEntrySize
  uint64_t folder : 1 = 0;
  uint64_t readOnly : 1 = 0;
  uint64_t link : 1 = 0;
  uint64_t entered : 1 = 0;  // walked: its listing is the next of the folder's sub-folder nodes
  uint64_t unused : 13 = 0;
};
static_assert(sizeof(ListedChild) == 16);

// One folder that was entered. Its children's records lie back to back in the tree's record
// store, their names back to back in its name store, each name after one byte of its length.
// The sub-folders it entered are the nodes firstFolder ... firstFolder + folders - 1, in
// listing order.
struct FolderListing {
  uint32_t children = 0;
  uint32_t records = 0;  // handle of the first child's record
  uint32_t names = 0;    // handle of the first child's name
  int32_t firstFolder = -1;
  uint32_t folders = 0;
  int32_t parent = -1;         // node of the folder holding this one; -1 for a target
  uint32_t indexInParent = 0;  // this folder's place among its parent's children
  uint32_t name = 0;           // handle of this folder's own name (not for a target)
};

// One folder's entries while a walker thread lists it.
struct FolderEntries {
  std::vector<ListedChild> children;
  std::string names;  // each name after one byte of its length

  void Add(const ListedChild& child, std::string_view name) {
    children.push_back(child);
    names.push_back(static_cast<char>(name.size()));
    names.append(name);
  }
  void Clear() {
    children.clear();
    names.clear();
  }
};

// Every folder that was entered, by node number; the targets' nodes come first, -1 for a
// target that is not an existing folder. A sub-folder's node number is above its parent's.
class WalkedTree {
 public:
  std::vector<FolderListing> nodes;
  std::vector<int32_t> targetNodes;
  size_t entryCount = 0;

  // Stores one folder's entries (one writer pair per thread); `listing` receives the handles.
  struct Writers {
    explicit Writers(WalkedTree& tree) : records(*tree.records_), names(*tree.names_) {}
    ChunkStore::Writer records, names;
  };
  static void Store(const FolderEntries& entries, Writers& writers, FolderListing& listing);
  // Gives `count` entered sub-folders of `parent`, in listing order, consecutive new nodes;
  // `indexes` are their places in the parent's listing and `nameHandles` their names.
  void AddSubFolders(int32_t parent, const std::vector<uint32_t>& indexes,
                     const std::vector<uint32_t>& nameHandles);

  // Valid for a listing with children only.
  const ListedChild* Records(const FolderListing& listing) const {
    return reinterpret_cast<const ListedChild*>(records_->At(listing.records));
  }
  // The name stored at `handle` (a child's name, or a folder's own).
  std::string_view NameAt(uint32_t handle) const {
    const char* p = names_->At(handle);
    return {p + 1, static_cast<unsigned char>(p[0])};
  }
  // Where the name at `handle` lies, to prefetch it.
  const char* NameBytes(uint32_t handle) const { return names_->At(handle); }
  // Calls f(child, name) for each child of the listing, in order.
  template <typename F>
  void ForEachChild(const FolderListing& listing, F&& f) const {
    if (listing.children == 0) return;  // an empty listing's handles point nowhere
    const ListedChild* records = Records(listing);
    uint32_t name = listing.names;
    for (uint32_t i = 0; i < listing.children; ++i) {
      const std::string_view n = NameAt(name);
      f(records[i], n);
      name += static_cast<uint32_t>(n.size()) + 1;
    }
  }

  // The stores go back to the system once the assembly has read them.
  void ReleaseRecords() { records_->Release(); }
  void ReleaseNames() { names_->Release(); }
  size_t StoredBytes() const { return records_->Bytes() + names_->Bytes(); }

 private:
  std::unique_ptr<ChunkStore> records_ = std::make_unique<ChunkStore>();
  std::unique_ptr<ChunkStore> names_ = std::make_unique<ChunkStore>();
};

struct WalkOptions {
  bool onlyFolders = false;
  unsigned threads = 0;  // 0: one per core
  const std::atomic<bool>* cancel = nullptr;
  const MountTable* mounts = nullptr;  // null: this process's, read once per walk
  // Folders held open for their sub-folders at once (0: a share of the descriptor limit);
  // beyond it sub-folders are opened by their paths.
  int maxHeldFolders = 0;
};

// Lists the targets and every folder below them on worker threads. Hidden names, special files
// and excluded folders' contents are left out; symbolic links are recorded, never entered;
// pseudo file systems (by the mount table's type) are never entered. Folders are opened
// relative to their parents, so no path length limits the walk. Each listing holds its entries
// in the byte order of their names, whatever order the file system gave them in. The listings
// can then be read in any order. Throws UserError when the names do not fit the stores.
WalkedTree WalkFolders(const std::vector<std::string>& targets, const ExclusionList& exclusions,
                       const WalkOptions& options);

// Some children of a folder that was walked before (after a change on disk).
struct NamedChild {
  std::string name;
  bool walk = true;  // false: a folder the walk would enter is recorded, not entered
};
struct NamedFolder {
  std::string path;  // ends with "/"
  std::vector<NamedChild> children;
};

// Records the named children of each folder by exactly the rules of WalkFolders, entering the
// folders among them with their whole trees; a name that no longer exists, or that the walk
// would leave out, is not listed. targetNodes has one node per folder, -1 when it is gone.
WalkedTree WalkNamedChildren(const std::vector<NamedFolder>& folders,
                             const ExclusionList& exclusions, const WalkOptions& options);

}  // namespace hopp
