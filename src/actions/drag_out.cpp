#include "actions/drag_out.h"

#include <sys/stat.h>

#include <cstdlib>

#include "shell/exact_path.h"

namespace hopp {

bool DragDistanceReached(int startX, int startY, int x, int y) {
  return std::abs(std::abs(x) - std::abs(startX)) > kDragStartDistance ||
         std::abs(std::abs(y) - std::abs(startY)) > kDragStartDistance;
}

std::vector<std::string> ExistingDragPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> existing;
  for (const std::string& path : paths) {
    const std::string exact = GetExactPathName(path);
    struct stat st;
    // A vanished entry leaves its exact path ending in "/", which names its folder.
    if (exact == path && stat(exact.c_str(), &st) == 0) existing.push_back(exact);
  }
  return existing;
}

}  // namespace hopp
