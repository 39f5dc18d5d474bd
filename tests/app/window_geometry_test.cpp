/*
 * Checks where a window is placed, given its stored geometry and the current screens. Each case
 * passes a StoredGeometry and a ScreenLayout to PlaceWindow and compares the resulting rectangle.
 * Height in these rectangles leaves out the title bar, so the usable height of a screen is its own
 * height less 20, and less the frame's bottom edge where one is set.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace hopp {

// GoogleTest finds this through the namespace of ScreenRect, so it must stay in hopp itself;
// inside the unnamed namespace it would not be found.
void PrintTo(const ScreenRect& r, std::ostream* out) {
  *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

constexpr ScreenRect kLeftScreen{0, 0, 1280, 1024};
// Starts 200 lower than the left screen, which leaves a gap above it that belongs to no screen.
constexpr ScreenRect kRightScreen{1280, 200, 1920, 1080};

// The frame sizes are not set here; a test that needs a frame sets them on the result.
ScreenLayout Layout(std::vector<ScreenRect> screens, size_t current = 0) {
  ScreenLayout layout;
  layout.screens = std::move(screens);
  layout.current = current;
  layout.titleBarHeight = 20;
  layout.minWidth = 200;
  layout.minHeight = 40;
  layout.defaultWidth = 800;
  layout.defaultHeight = 236;
  return layout;
}

struct PlaceCase {
  const char* what;
  // Given as x, y, width, height; an empty {} stands for a value that was not stored.
  StoredGeometry stored;
  std::vector<ScreenRect> screens;
  size_t current;
  ScreenRect expected;
};

TEST(PlaceWindowTest, KeepsWhatFitsAndBringsTheRestOntoAScreen) {
  const std::vector<ScreenRect> one{kLeftScreen}, two{kLeftScreen, kRightScreen};
  // Centring counts the title bar: x = (1280 - 800) / 2 = 240 and y = (1024 - 20 - 236) / 2 = 384.
  // On the right screen its origin is added: 1280 + 560 = 1840 and 200 + 412 = 612.
  const PlaceCase cases[] = {
      {"a stored geometry on screen stays", {200, 150, 464, 236}, one, 0, {200, 150, 464, 236}},
      {"nothing stored: default size, centred", {}, one, 0, {240, 384, 800, 236}},
      {"nothing stored: centred on the current screen", {}, two, 1, {1840, 612, 800, 236}},
      {"size without position is centred", {{}, {}, 464, 236}, one, 0, {408, 384, 464, 236}},
      {"huge size is cut to the screen", {0, 0, INT32_MAX, INT32_MAX}, one, 0, {0, 0, 1280, 1004}},
      {"Top at the integer limit comes back on screen",
       {100, INT32_MAX, 464, 236},
       one,
       0,
       {100, 768, 464, 236}},
      {"Left at the lower limit comes back on screen",
       {INT32_MIN, 100, 464, 236},
       one,
       0,
       {0, 100, 464, 236}},
      {"title bar above the screen moves down", {0, -20, 464, 236}, one, 0, {0, 0, 464, 236}},
      {"a position no platform reported (-3, -30)", {-3, -30, 464, 236}, one, 0, {0, 0, 464, 236}},
      {"partly off to the left moves wholly on", {-300, 100, 464, 236}, one, 0, {0, 100, 464, 236}},
      {"bottom edge below the screen moves up", {300, 900, 464, 236}, one, 0, {300, 768, 464, 236}},
      {"less than a grip on screen comes back",
       {1250, 100, 464, 236},
       one,
       0,
       {816, 100, 464, 236}},
      {"tiny size grows to the minimum", {10, 10, 1, -5}, one, 0, {10, 10, 200, 40}},
      {"on the second screen stays there", {1500, 300, 464, 236}, two, 0, {1500, 300, 464, 236}},
      {"across both screens, mostly on the second: wholly onto it",
       {1100, 300, 464, 236},
       two,
       0,
       {1280, 300, 464, 236}},
      {"across both screens, mostly on the first: wholly onto it",
       {900, 700, 464, 236},
       two,
       0,
       {816, 700, 464, 236}},
      {"in the gap above the second screen moves onto it",
       {1500, 0, 464, 236},
       two,
       0,
       {1500, 200, 464, 236}},
      {"a screen that went away: onto the remaining one",
       {2000, 300, 464, 236},
       one,
       0,
       {816, 300, 464, 236}},
      {"wider than the second screen is cut to it",
       {1280, 200, 4000, 300},
       two,
       0,
       {1280, 200, 1920, 300}},
  };
  for (const PlaceCase& c : cases) {
    // A window that fits is moved just far enough: the largest x on the left screen is 1280 - 464
    // = 816, the largest y is 1024 - 20 - 236 = 768. Across two screens the larger share wins:
    // from x = 1100, 180 columns lie on the left and 284 on the right, so it goes right. With
    // INT32_MAX as Top, adding the height in 32 bits would overflow.
    EXPECT_EQ(PlaceWindow(c.stored, Layout(c.screens, c.current)).geometry, c.expected) << c.what;
  }
}

// A position stored at 100 % read again at 200 %: the 1280x1024 screen is 640x512 now.
TEST(PlaceWindowTest, APositionFromAnotherScaleComesWhollyOnScreen) {
  const ScreenLayout layout = Layout({{0, 0, 640, 512}});
  // The screens and current fields stay empty because the layout above serves all three cases. The
  // limits are now 640 - 464 = 176 and 512 - 20 - 236 = 256.
  const PlaceCase cases[] = {
      {"title bar on screen, Search button off it",
       {400, 300, 464, 236},
       {},
       0,
       {176, 256, 464, 236}},
      {"near the bottom right corner", {1000, 800, 464, 236}, {}, 0, {176, 256, 464, 236}},
      {"larger than the screen now", {100, 100, 900, 700}, {}, 0, {0, 0, 640, 492}},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(PlaceWindow(c.stored, layout).geometry, c.expected) << c.what;
}

// Where even the minimum size is larger than the screen, a grip of the title bar is enough.
TEST(PlaceWindowTest, AWindowThatCannotFitKeepsAGripOnScreen) {
  ScreenLayout layout = Layout({kLeftScreen});
  // Wider than the 1280 of the screen, so the stored width 464 grows to 1400 and cannot fit. At x
  // = 1250 only 30 columns would show, too few for a grip; at y = 1010 the title bar would end at
  // 1030, below the screen.
  layout.minWidth = 1400;
  const PlaceCase cases[] = {
      {"a grip on screen stays", {-100, 100, 464, 236}, {}, 0, {-100, 100, 1400, 236}},
      {"less than a grip comes back", {1250, 100, 464, 236}, {}, 0, {0, 100, 1400, 236}},
      {"title bar below the screen comes back", {-100, 1010, 464, 236}, {}, 0, {0, 768, 1400, 236}},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(PlaceWindow(c.stored, layout).geometry, c.expected) << c.what;
}

TEST(PlaceWindowTest, TheFrameFitsTheScreenToo) {
  ScreenLayout layout = Layout({kLeftScreen});
  // The frame reduces the room to 1280 - 8 = 1272 by 1024 - 20 - 4 = 1000. The largest position is
  // then 808, 764, and the centred one is half of that: 404, 382.
  layout.frameWidth = 8;
  layout.frameBottom = 4;
  EXPECT_EQ(PlaceWindow({0, 0, INT32_MAX, INT32_MAX}, layout).geometry,
            (ScreenRect{0, 0, 1272, 1000}));
  EXPECT_EQ(PlaceWindow({1250, 1010, 464, 236}, layout).geometry, (ScreenRect{808, 764, 464, 236}));
  EXPECT_EQ(PlaceWindow({{}, {}, 464, 236}, layout).geometry, (ScreenRect{404, 382, 464, 236}));
}

TEST(PlaceWindowTest, NoScreensGivesNothingToApply) {
  // Index 0 does not exist in an empty list, so the current screen must not be looked up here.
  EXPECT_EQ(PlaceWindow({1, 2, 3, 4}, Layout({})).geometry, ScreenRect{});
}

}  // namespace
}  // namespace hopp
