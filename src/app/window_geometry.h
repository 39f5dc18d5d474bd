#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace hopp {

// A rectangle in screen pixels. 64-bit, so that sums of stored 32-bit values cannot overflow.
struct ScreenRect {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The window's outer geometry as the settings file holds it; a missing value is not stored.
struct StoredGeometry {
  std::optional<int32_t> left;
  std::optional<int32_t> top;
  std::optional<int32_t> width;
  std::optional<int32_t> height;
};

// What the screens allow.
struct ScreenLayout {
  std::vector<ScreenRect> screens;  // the available area of each screen; at least one
  size_t current = 0;               // the screen for a window without a usable position
  int64_t titleBarHeight = 0;       // the frame's part above the client area
  int64_t frameWidth = 0;           // the frame's left and right borders together
  int64_t frameBottom = 0;          // the frame's part below the client area
  int64_t minWidth = 1;
  int64_t minHeight = 1;
  int64_t defaultWidth = 464;  // the size when none is stored
  int64_t defaultHeight = 236;
};

// x and y are the frame's top-left corner, width and height the client area's (the title bar
// sits above it), as the window reports them and the settings file keeps them.
struct Placement {
  ScreenRect geometry;
  bool operator==(const Placement&) const = default;
};

// Where the window goes: the stored size clamped to the screen that holds most of it (never
// below the minimum, never above the screen), then moved wholly onto that screen the least
// distance; a window that cannot fit keeps its stored position while at least part of its title
// bar is on that screen. A window on no screen goes onto the screen nearest to it, and without
// a stored position it is centred on the current screen.
Placement PlaceWindow(const StoredGeometry& stored, const ScreenLayout& layout);

}  // namespace hopp
