#include "shell/exact_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The walk lists paths beyond PATH_MAX; their rows must not show as deleted.
TEST(GetExactPathName, APathBeyondTheSystemLimitIsFoundByItsFolders) {
  test::TempTree tree;
  // Built relative to open folders: no single path may exceed the limit.
  int fd = open(tree.MakeDir("long").c_str(), O_RDONLY | O_DIRECTORY);
  std::string deep = tree.Path("long");
  const std::string part(200, 'n');
  while (deep.size() < 3 * PATH_MAX) {
    ASSERT_EQ(mkdirat(fd, part.c_str(), 0700), 0);
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    deep += "/" + part;
  }
  ASSERT_EQ(close(openat(fd, "deepest.txt", O_CREAT | O_WRONLY, 0600)), 0);
  ASSERT_EQ(symlinkat("nowhere", fd, "broken"), 0);
  close(fd);
  EXPECT_EQ(GetExactPathName(deep + "/deepest.txt"), deep + "/deepest.txt");
  EXPECT_EQ(GetExactPathName(deep + "/broken"), deep + "/broken");
  EXPECT_EQ(GetExactPathName(deep + "/gone.txt"), deep + "/");
  EXPECT_EQ(GetExactPathName(deep + "/"), deep);
}

}  // namespace
}  // namespace hopp
