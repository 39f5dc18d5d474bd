#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// One recently used local path, as the recent submenus list it.
struct RecentEntry {
  std::string path;       // absolute, bytes as on disk
  int64_t time = 0;       // latest use, ns since the epoch
  bool isFolder = false;  // the target is an existing folder
  bool operator==(const RecentEntry&) const = default;
};

// What the two recent submenus show, each in menu order.
struct RecentMenuItems {
  std::vector<RecentEntry> folders;
  std::vector<RecentEntry> files;  // files and targets that no longer exist
};

// Sorts the entries newest first (oldest first when `sortReversed`), entries of equal time in
// the order given, and keeps at most `showCount` of each kind.
RecentMenuItems SelectRecentItems(std::vector<RecentEntry> entries, int showCount,
                                  bool sortReversed);

// A menu caption for `path`: its last name as on disk (the path itself for "/"), with "&" doubled
// so that it shows instead of marking an access key, and control characters (a tab would start
// the shortcut column) shown as spaces.
std::string RecentCaption(std::string_view path);

}  // namespace hopp
