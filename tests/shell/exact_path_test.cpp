#include "shell/exact_path.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace hopp {
namespace {

TEST(GetExactPathName, KeepsExistingComponentsAndEmptiesVanishedOnes) {
  test::TempTree tree;
  tree.WriteFile("Work/ReadMe.txt");
  tree.Symlink("nowhere", "Work/broken");
  const std::string root = tree.root();
  struct Case {
    std::string in, out;
  } cases[] = {
      {"/", "/"},
      {root + "/Work/ReadMe.txt", root + "/Work/ReadMe.txt"},
      {root + "/Work/", root + "/Work"},
      {root + "/Work/gone.txt", root + "/Work/"},
      {root + "/Work/readme.txt", root + "/Work/"},    // case-sensitive: another name
      {root + "/Gone/ReadMe.txt", root + "/"},         // no doubled "/" below a vanished folder
      {root + "/Work/broken", root + "/Work/broken"},  // a broken link is still an entry
      {root + "/Work//ReadMe.txt", root + "/Work/ReadMe.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetExactPathName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace hopp
