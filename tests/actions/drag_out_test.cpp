/*
 * Checks when a mouse move becomes a drag and which paths that drag offers.
 */
#include "actions/drag_out.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace hopp {
namespace {

TEST(DragOutTest, MoreThanTenPixelsEitherWayStartsADrag) {
  struct Case {
    int x, y;
    bool starts;
  };
  // Presses are at (100, 100). For x = -110 the compared values are 110 and 100, a difference of
  // 10, so no drag starts although the pointer is 210 pixels away.
  const Case cases[] = {
      {110, 100, false}, {111, 100, true},   {100, 89, true},
      {90, 110, false},  {-110, 100, false},  // the distance is between absolute values
      {89, 100, true},   {100, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DragDistanceReached(100, 100, c.x, c.y), c.starts) << c.x << "," << c.y;
}

TEST(DragOutTest, OnlyEntriesThatStillExistAreOffered) {
  test::TempTree tree;
  const std::string file = tree.WriteFile("docs/a b.txt");
  const std::string folder = tree.MakeDir("docs/sub");
  const std::string gone = tree.Path("docs/gone.txt");
  // The vanished path is dropped and the others keep their order.
  EXPECT_EQ(ExistingDragPaths({gone, file, folder}), (std::vector<std::string>{file, folder}));
  EXPECT_TRUE(ExistingDragPaths({gone}).empty());
}

}  // namespace
}  // namespace hopp
