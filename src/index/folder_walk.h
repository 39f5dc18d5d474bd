#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "index/exclusion_list.h"
#include "index/mount_table.h"

namespace hopp {

// One entry of a listed folder, as the walker threads record it.
struct ListedChild {
  int64_t time = 0;
  int64_t size = 0;
  uint32_t nameOffset = 0;  // into FolderListing::names
  uint16_t nameLength = 0;
  uint16_t lowerLength = 0;  // 0: the lowered name equals the name
  uint32_t attr = 0;
  int32_t folderNode = -1;  // listing of this child when it was entered
};

// folderNode of a folder that a walk would enter but was asked to record only.
inline constexpr int32_t kUnwalkedFolder = -2;

// The entries of one folder in the order the file system returned them. The names buffer
// holds each name, followed by its lowered form when that differs.
struct FolderListing {
  std::string names;
  std::vector<ListedChild> children;

  std::string_view Name(const ListedChild& c) const {
    return {names.data() + c.nameOffset, c.nameLength};
  }
  std::string_view LowerName(const ListedChild& c) const {
    if (c.lowerLength == 0) return Name(c);
    return {names.data() + c.nameOffset + c.nameLength, c.lowerLength};
  }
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

// Every folder that was entered, by node number; the targets' nodes come first, -1 for a
// target that is not an existing folder.
struct WalkedTree {
  std::vector<std::unique_ptr<FolderListing>> nodes;
  std::vector<int32_t> targetNodes;
  size_t entryCount = 0;
};

// Lists the targets and every folder below them on worker threads. Hidden names, special files
// and excluded folders' contents are left out; symbolic links are recorded, never entered;
// pseudo file systems (by the mount table's type) are never entered. Folders are opened
// relative to their parents, so no path length limits the walk. The listings can then be read
// in any order.
WalkedTree WalkFolders(const std::vector<std::string>& targets, const ExclusionList& exclusions,
                       const WalkOptions& options);

// Some children of a folder that was walked before (after a change on disk).
struct NamedChild {
  std::string name;
  bool walk = true;  // false: a folder the walk would enter is only recorded (kUnwalkedFolder)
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
