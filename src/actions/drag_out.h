#pragma once
#include <string>
#include <vector>

namespace hopp {

// A drag starts once the pointer has moved more than this many pixels from the press, across
// or down; the distance is taken between the coordinates' absolute values.
inline constexpr int kDragStartDistance = 10;

bool DragDistanceReached(int startX, int startY, int x, int y);

// The paths a drag offers: each path as it stands on disk, when something still exists there.
std::vector<std::string> ExistingDragPaths(const std::vector<std::string>& paths);

}  // namespace hopp
