#include "app/window_geometry.h"

#include <algorithm>
#include <limits>

namespace hopp {
namespace {

// How much of the title bar must stay on a screen for the user to grab it.
constexpr int64_t kGrip = 48;

int64_t Overlap(int64_t a, int64_t aLength, int64_t b, int64_t bLength) {
  return std::max<int64_t>(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

bool TitleBarOn(const ScreenRect& s, int64_t left, int64_t top, int64_t width, int64_t bar) {
  const int64_t grip = std::min(width, kGrip);
  return top >= s.y && top + std::max<int64_t>(bar, 1) <= s.y + s.height &&
         Overlap(left, width, s.x, s.width) >= grip;
}

// Distance from the point to the rectangle along the axes, 0 inside (no squares: the stored
// values may be anywhere in 32 bits).
int64_t Distance(const ScreenRect& s, int64_t x, int64_t y) {
  const int64_t dx = x < s.x ? s.x - x : (x > s.x + s.width ? x - s.x - s.width : 0);
  const int64_t dy = y < s.y ? s.y - y : (y > s.y + s.height ? y - s.y - s.height : 0);
  return dx + dy;
}

size_t NearestScreen(const std::vector<ScreenRect>& screens, int64_t x, int64_t y) {
  size_t best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < screens.size(); ++i) {
    const int64_t d = Distance(screens[i], x, y);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

int64_t ClampLength(std::optional<int32_t> stored, int64_t fallback, int64_t minimum,
                    int64_t screen) {
  const int64_t wanted = stored.value_or(fallback);
  return std::max(minimum, std::min(wanted, std::max(screen, minimum)));
}

}  // namespace

Placement PlaceWindow(const StoredGeometry& stored, const ScreenLayout& layout) {
  const std::vector<ScreenRect>& screens = layout.screens;
  if (screens.empty()) return {};
  const size_t current = std::min(layout.current, screens.size() - 1);
  const bool hasPosition = stored.left && stored.top;
  const int64_t left = stored.left.value_or(0), top = stored.top.value_or(0);

  // The screen the window lands on decides the largest size it may have.
  size_t target = current;
  if (hasPosition) {
    const int64_t width = stored.width.value_or(layout.defaultWidth);
    const auto on = std::find_if(screens.begin(), screens.end(), [&](const ScreenRect& s) {
      return TitleBarOn(s, left, top, std::max<int64_t>(width, 1), layout.titleBarHeight);
    });
    target = on != screens.end() ? static_cast<size_t>(on - screens.begin())
                                 : NearestScreen(screens, left, top);
  }
  const ScreenRect& screen = screens[target];
  Placement placement;
  ScreenRect& geometry = placement.geometry;
  const int64_t frameHeight = layout.titleBarHeight + layout.frameBottom;
  geometry.width = ClampLength(stored.width, layout.defaultWidth, layout.minWidth,
                               screen.width - layout.frameWidth);
  geometry.height = ClampLength(stored.height, layout.defaultHeight, layout.minHeight,
                                screen.height - frameHeight);
  const int64_t outerWidth = geometry.width + layout.frameWidth;
  const int64_t outerHeight = geometry.height + frameHeight;

  if (!hasPosition) {
    geometry.x = screen.x + (screen.width - outerWidth) / 2;
    geometry.y = screen.y + (screen.height - outerHeight) / 2;
  } else if (TitleBarOn(screen, left, top, geometry.width, layout.titleBarHeight)) {
    geometry.x = left;
    geometry.y = top;
  } else {
    geometry.x =
        std::clamp(left, screen.x, screen.x + std::max<int64_t>(0, screen.width - outerWidth));
    geometry.y =
        std::clamp(top, screen.y, screen.y + std::max<int64_t>(0, screen.height - outerHeight));
  }
  return placement;
}

}  // namespace hopp
