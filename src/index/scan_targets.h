#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_services.h"

namespace hopp {

struct ScanOptions {
  bool ScanOnlyFolder = false;
  bool ScanMyDocument = true;
  bool ScanDeskTop = true;
  bool IgnoreSystem = true;
  bool ResetRecent = false;
  int ResetRecentCount = 30;
};

// What a rebuild walks: targets in order (as written, each without its trailing "/" unless it
// is the root) and the exclusions that can still match (no trailing "/").
struct ScanPlan {
  std::vector<std::string> targets;
  std::vector<std::string> exclusions;
};

// The operating system's folders that IgnoreSystem keeps out of the index.
const std::vector<std::string>& SystemFolders();

// True when `path` is `folder` or lies below it, compared by whole path components.
bool IsSameOrBelow(std::string_view path, std::string_view folder);

// Removes every path that lies inside (or equals) another path of the list, whichever comes
// first, so that nothing is walked twice. Comparison is by whole path components.
void DropNestedPaths(std::vector<std::string>& paths);

// Turns the target-directory lines and the scan options into the targets and exclusions of a
// rebuild. Throws UserError when a special folder cannot be found.
ScanPlan PlanScan(const std::vector<std::string>& dirList, const ScanOptions& options,
                  SpecialFolders& specialFolders);

// Removes one trailing "/" unless the path is the root itself.
std::string_view WithoutTrailingSlash(std::string_view path);

}  // namespace hopp
