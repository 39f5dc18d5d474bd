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

// The screen that holds the largest part of the rectangle; none when it touches no screen.
std::optional<size_t> MostlyOn(const std::vector<ScreenRect>& screens, const ScreenRect& r) {
  std::optional<size_t> best;
  int64_t bestArea = 0;
  for (size_t i = 0; i < screens.size(); ++i) {
    const ScreenRect& s = screens[i];
    // Each overlap is at most the screen's own length, so the product cannot overflow.
    const int64_t area =
        Overlap(r.x, r.width, s.x, s.width) * Overlap(r.y, r.height, s.y, s.height);
    if (area > bestArea) best = i, bestArea = area;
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
    const ScreenRect outer{
        left, top,
        std::max<int64_t>(stored.width.value_or(layout.defaultWidth), 1) + layout.frameWidth,
        std::max<int64_t>(stored.height.value_or(layout.defaultHeight), 1) + layout.titleBarHeight +
            layout.frameBottom};
    target = MostlyOn(screens, outer).value_or(NearestScreen(screens, left, top));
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
  // What fits is moved wholly onto its screen, the least distance, so that no button is out of
  // reach (also where the position was stored at another scale); what cannot fit keeps its
  // position while a grip of its title bar is on the screen.
  const bool fits = outerWidth <= screen.width && outerHeight <= screen.height;

  if (!hasPosition) {
    geometry.x = screen.x + (screen.width - outerWidth) / 2;
    geometry.y = screen.y + (screen.height - outerHeight) / 2;
  } else if (fits || !TitleBarOn(screen, left, top, geometry.width, layout.titleBarHeight)) {
    geometry.x =
        std::clamp(left, screen.x, screen.x + std::max<int64_t>(0, screen.width - outerWidth));
    geometry.y =
        std::clamp(top, screen.y, screen.y + std::max<int64_t>(0, screen.height - outerHeight));
  } else {
    geometry.x = left;
    geometry.y = top;
  }
  return placement;
}

}  // namespace hopp
