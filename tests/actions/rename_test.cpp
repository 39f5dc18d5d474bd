/*
 * Checks renaming inside a folder against real files in a temporary tree. Most cases run through
 * two implementations, one built on renameat2 and one that links and then unlinks, and expect the
 * same outcome from both. A result converts to true on success and otherwise carries an error
 * text. After a refusal the tests also read the files back, since a failed rename must leave both
 * names as they were.
 */
#include "actions/rename.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_tree.h"

namespace hopp {
namespace {

// lstat does not follow links, so a dangling symlink counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A file that cannot be opened gives an empty string, so comparing with a non-empty payload also
// proves that the file is there.
std::string Content(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using RenameFunction = RenameResult (*)(const std::string&, std::string_view);

struct Way {
  const char* label;
  RenameFunction rename;
};

// The label goes into the failure messages to tell which of the two was running.
const Way kWays[] = {{"renameat2", &RenameWithoutReplace}, {"link+unlink", &RenameByLink}};

TEST(Rename, RenamesAFileWithinItsFolder) {
  for (const Way& way : kWays) {
    // Each way gets a fresh tree, because the first one has already moved the file.
    test::TempTree tree;
    const std::string old = tree.WriteFile("docs/Old Name.txt", "payload");
    const RenameResult result = way.rename(old, "New Name.TXT");
    ASSERT_TRUE(result) << way.label << ": " << result.error;
    EXPECT_EQ(result.newPath, tree.Path("docs/New Name.TXT")) << way.label;
    EXPECT_FALSE(Exists(old)) << way.label;
    EXPECT_EQ(Content(tree.Path("docs/New Name.TXT")), "payload") << way.label;
  }
}

TEST(Rename, NeverReplacesAnExistingEntry) {
  for (const Way& way : kWays) {
    test::TempTree tree;
    const std::string old = tree.WriteFile("a.txt", "mine");
    const std::string other = tree.WriteFile("b.txt", "theirs");
    tree.MakeDir("folder");
    // The link's target does not exist, so a check that followed links would take the name
    // "dangling" for free and overwrite the link.
    tree.Symlink("nowhere", "dangling");
    for (const char* taken : {"b.txt", "folder", "dangling"}) {
      const RenameResult result = way.rename(old, taken);
      EXPECT_FALSE(result) << way.label << " onto " << taken;
      EXPECT_NE(result.error.find("already exists"), std::string::npos) << result.error;
    }
    EXPECT_EQ(Content(old), "mine") << way.label;
    EXPECT_EQ(Content(other), "theirs") << way.label;
  }
}

TEST(Rename, RefusesNamesThatReachAnotherPath) {
  // The explicit length 3 keeps the NUL byte inside the string. Cut off at that byte, the name
  // would become "a", which is why the test ends by checking that no "a" appeared.
  const std::string cases[] = {"", ".", "..", "sub/x.txt", "../up.txt", std::string("a\0b", 3)};
  for (const Way& way : kWays) {
    test::TempTree tree;
    const std::string old = tree.WriteFile("a.txt", "mine");
    tree.MakeDir("sub");
    for (const std::string& name : cases) {
      const RenameResult result = way.rename(old, name);
      EXPECT_FALSE(result) << way.label << " to \"" << name << "\"";
      EXPECT_FALSE(result.error.empty());
    }
    EXPECT_EQ(Content(old), "mine") << way.label;
    EXPECT_FALSE(Exists(tree.Path("sub/x.txt")));
    EXPECT_FALSE(Exists(tree.Path("../up.txt")));
    EXPECT_FALSE(Exists(tree.Path("a")));
  }
}

TEST(Rename, SameNameIsDoneAndAMissingEntryIsAnError) {
  test::TempTree tree;
  const std::string old = tree.WriteFile("same.txt", "x");
  EXPECT_TRUE(RenameWithoutReplace(old, "same.txt"));
  EXPECT_EQ(Content(old), "x");

  const RenameResult gone = RenameWithoutReplace(tree.Path("gone.txt"), "new.txt");
  EXPECT_FALSE(gone);
  EXPECT_NE(gone.error.find("gone.txt"), std::string::npos) << gone.error;
  // The root has no name to change, and a relative path is refused as well.
  EXPECT_FALSE(RenameWithoutReplace("/", "x"));
  EXPECT_FALSE(RenameWithoutReplace("relative.txt", "x"));
}

TEST(Rename, FoldersRenameWithRenameat2ButNotByLink) {
  test::TempTree tree;
  tree.WriteFile("old/inner.txt", "in");
  // Hard links to folders are not allowed on Linux, so this way must fail and leave the folder
  // with its content in place.
  const RenameResult byLink = RenameByLink(tree.Path("old"), "new");
  EXPECT_FALSE(byLink);
  EXPECT_TRUE(Exists(tree.Path("old/inner.txt")));

  // A trailing slash names the folder itself.
  const RenameResult result = RenameWithoutReplace(tree.Path("old") + "/", "new");
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(Content(tree.Path("new/inner.txt")), "in");
}

TEST(Rename, KeepsTheBytesOfNamesThatAreNoUtf8) {
  test::TempTree tree;
  // Neither \xff nor \xe9 followed by a dot is valid UTF-8. Linux file names are plain bytes, so
  // they must pass through without conversion.
  const std::string old = tree.WriteFile("bad\xff.txt", "x");
  const RenameResult result = RenameWithoutReplace(old, "caf\xe9.txt");
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(Content(tree.Path("caf\xe9.txt")), "x");
}

}  // namespace
}  // namespace hopp
