/*
 * Checks RemoveTree on real folders in a temporary tree. An empty optional means that everything
 * went; otherwise it holds the text of a failure. One test covers links inside and at the top of
 * what is removed, the other an entry that permissions protect.
 */
#include "shell/remove_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

TEST(RemoveTreeTest, RemovesTreesButNeverFollowsLinksOutOfThem) {
  test::TempTree tree;
  const std::string keep = tree.WriteFile("keep/precious.txt", "z");
  tree.WriteFile("doomed/a/b.txt");
  tree.WriteFile("doomed/a/c/d.txt");
  tree.Symlink(tree.Path("keep"), "doomed/a/link");
  tree.Symlink(tree.Path("keep"), "dirlink");
  EXPECT_EQ(RemoveTree(tree.Path("doomed")), std::nullopt);
  EXPECT_EQ(RemoveTree(tree.Path("dirlink")), std::nullopt);
  // symlink_status looks at the link itself; a plain exists would follow it and ask about the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree.Path("doomed"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree.Path("dirlink"))));
  EXPECT_TRUE(fs::exists(keep));
  // A failure on the path that was passed in gives the bare reason, while one deeper in the tree
  // is prefixed with its path.
  EXPECT_EQ(RemoveTree(tree.Path("gone")), std::string("No such file or directory"));
}

TEST(RemoveTreeTest, GoesOnPastWhatCannotGoAndNamesIt) {
  test::TempTree tree;
  tree.WriteFile("doomed/a.txt");
  const std::string locked = tree.WriteFile("doomed/locked/inner.txt");
  tree.WriteFile("doomed/z.txt");
  // Mode 0500 lets the folder be listed and entered, but no entry in it can be removed.
  chmod(tree.Path("doomed/locked").c_str(), 0500);
  // Root is not held back by permission bits, so the body has to run as another user; where that
  // is impossible the test is skipped.
  const bool ran = test::RunUnprivileged(tree.root(), [&] {
    const std::optional<std::string> failure = RemoveTree(tree.Path("doomed"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, locked + ": Permission denied");
    EXPECT_TRUE(fs::exists(locked));
    EXPECT_FALSE(fs::exists(tree.Path("doomed/a.txt")));
    EXPECT_FALSE(fs::exists(tree.Path("doomed/z.txt")));
  });
  // Gives back write permission, without which the owner could not clear the folder away.
  chmod(tree.Path("doomed/locked").c_str(), 0700);
  if (!ran) GTEST_SKIP() << "the user nobody cannot reach " << tree.root();
}

}  // namespace
}  // namespace hopp
