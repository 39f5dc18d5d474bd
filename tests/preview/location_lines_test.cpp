/*
 * Splits a path into one line per level and joins the lines up to a given one back into that
 * level's path.
 */
#include "preview/location_lines.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(LocationLines, OneLinePerLevelAndEachLevelsPath) {
  const auto lines = LocationLines("/home/ann/deep/er/a b.txt");
  EXPECT_EQ(lines, (std::vector<std::string>{"/", "home", "ann", "deep", "er", "a b.txt"}));
  // Six lines have the indices 0 to 5, so 6 and -1 lie just outside and give an empty path.
  const struct {
    int line;
    std::string want;
  } cases[] = {{0, "/"}, {1, "/home"}, {4, "/home/ann/deep/er"}, {5, "/home/ann/deep/er/a b.txt"},
               {6, ""},  {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(LocationPathAt(lines, c.line), c.want) << c.line;
  EXPECT_EQ(LocationLines("/"), std::vector<std::string>{"/"});
  // A trailing slash adds no empty last line.
  EXPECT_EQ(LocationLines("/usr/share/"), (std::vector<std::string>{"/", "usr", "share"}));
}

}  // namespace
}  // namespace hopp
