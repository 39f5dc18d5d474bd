/*
 * Checks how the pane's wanted width gives way to the list's minimum, with 150 as the pane's
 * minimum and 200 as the list's.
 */
#include "preview/pane_width.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(FittedPaneWidthTest, TheListKeepsItsMinimum) {
  // For example 495 - 200 leaves 295 for the pane, while 300 is less than 150 + 200 and is halved
  // to 150.
  struct Case {
    const char* what;
    int wanted, available, expected;
  } const cases[] = {
      {"room for both: the pane keeps its width", 180, 700, 180},
      {"stored wider than the window: the list keeps 200", 800, 495, 295},
      {"exactly the room left", 500, 700, 500},
      {"no room for both minimums: halves", 800, 300, 150},
      {"narrower still: halves", 800, 200, 100},
      {"a pane below its minimum is raised", 40, 700, 150},
      {"no room at all", 800, 0, 0},
      {"a splitter not laid out yet", 800, -5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FittedPaneWidth(c.wanted, c.available, 150, 200), c.expected) << c.what;
}

}  // namespace
}  // namespace hopp
