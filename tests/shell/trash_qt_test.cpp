/*
 * Checks ShellDeleteFile, which takes a list of paths and either moves them to the user's trash
 * or, with true as its second argument, deletes them for good. Failures are collected for each
 * path in the result instead of ending the call. The environment object points HOME and the XDG
 * folders into a temporary tree, so the trash found through them is a private one. The fixture
 * also changes the working folder, which is state of the whole process and has to be put back.
 */
#include "shell/trash_qt.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/xdg_test_env.h"

namespace hopp {
namespace {

using test::ReadText;

namespace fs = std::filesystem;

// Runs the test from a folder of its own, so that anything trashed into the working folder
// shows.
class ShellDeleteFileTest : public testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    fs::current_path(env_.tree().MakeDir("cwd"));
  }
  // Runs before env_ is destroyed, so the process has left the temporary tree by the time it goes.
  void TearDown() override { fs::current_path(oldCwd_); }
  std::string TrashPath(const std::string& rel) const { return env_.dataHome() + "/Trash/" + rel; }

  test::XdgTestEnvironment env_;
  fs::path oldCwd_;
};

TEST_F(ShellDeleteFileTest, MovesToTheTrashEvenBeforeTheDataFolderExists) {
  // Guards the premise: the call below must create the data folder as well as the trash in it.
  ASSERT_FALSE(fs::exists(env_.dataHome()));
  const std::string file = env_.tree().WriteFile("home/docs/report.txt", "x");
  const std::string folder = env_.tree().WriteFile("home/docs/old/inner.txt", "y");
  const DeleteResult result = ShellDeleteFile({file, env_.tree().Path("home/docs/old")}, false);
  // The streamed text is evaluated only when the check fails, so failures[0] is not touched on
  // success.
  EXPECT_TRUE(result.ok()) << result.failures[0].reason;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(TrashPath("files/report.txt")));
  EXPECT_TRUE(fs::exists(TrashPath("files/old/inner.txt")));
  EXPECT_THAT(ReadText(TrashPath("info/report.txt.trashinfo")),
              testing::HasSubstr("Path=" + file + "\n"));
  // A trash path wrongly taken as relative would have left something here.
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(ShellDeleteFileTest, ForGoodRemovesFoldersButNeverALinksTarget) {
  const std::string keep = env_.tree().WriteFile("home/keep/precious.txt", "z");
  env_.tree().WriteFile("home/doomed/a/b.txt");
  env_.tree().Symlink(env_.tree().Path("home/keep"), "home/doomed/link");
  env_.tree().Symlink(env_.tree().Path("home/keep"), "home/dirlink");
  // With a trailing slash the system would follow the link to the folder it points to. The slash
  // has to be dropped so that the link goes and home/keep stays.
  const DeleteResult result = ShellDeleteFile(
      {env_.tree().Path("home/doomed"), env_.tree().Path("home/dirlink") + "/"}, true);
  EXPECT_TRUE(result.ok());
  EXPECT_FALSE(fs::exists(env_.tree().Path("home/doomed")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(env_.tree().Path("home/dirlink"))));
  EXPECT_TRUE(fs::exists(keep));
  // Deleting for good must not even create a trash.
  EXPECT_FALSE(fs::exists(env_.dataHome() + "/Trash"));
}

TEST_F(ShellDeleteFileTest, ListsEveryFailureAndGoesOn) {
  const std::string missing = env_.tree().Path("home/missing.txt");
  for (bool forGood : {false, true}) {
    // Written anew in each round, because the round before has removed it.
    const std::string file = env_.tree().WriteFile("home/there.txt");
    // The missing path comes first, so the second file goes only if the call carries on after a
    // failure.
    const DeleteResult result = ShellDeleteFile({missing, file}, forGood);
    ASSERT_EQ(result.failures.size(), 1u) << forGood;
    EXPECT_EQ(result.failures[0].path, missing);
    EXPECT_THAT(result.failures[0].reason, testing::HasSubstr("No such file"));
    EXPECT_FALSE(fs::exists(file));
  }
}

TEST_F(ShellDeleteFileTest, RelativeDataHomeLeavesTheFileWhereItIs) {
  // A relative value would depend on the working folder. The call must refuse it, name the
  // variable and leave the file alone, not fall back to deleting it.
  env_.Set("XDG_DATA_HOME", "relative");
  const std::string file = env_.tree().WriteFile("home/a.txt");
  const DeleteResult result = ShellDeleteFile({file}, false);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_THAT(result.failures[0].reason, testing::HasSubstr("XDG_DATA_HOME"));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(ShellDeleteFileTest, NamesThatAreNotUtf8AndBrokenLinksGoToTheTrash) {
  const std::string link = env_.tree().Symlink("nowhere", "home/broken");
  const std::string odd = env_.tree().WriteFile("home/odd\xff%41.txt");
  const DeleteResult result = ShellDeleteFile({link, odd}, false);
  EXPECT_TRUE(result.ok()) << result.failures[0].reason;
  EXPECT_TRUE(fs::is_symlink(TrashPath("files/broken")));
  EXPECT_TRUE(fs::exists(TrashPath("files/odd\xff%41.txt")));
  // The invalid byte becomes %FF and the literal "%" becomes %25, so "%41" in the name reads
  // "%2541", while the name under files/ keeps its raw bytes.
  EXPECT_THAT(ReadText(TrashPath("info/odd\xff%41.txt.trashinfo")),
              testing::HasSubstr("/odd%FF%2541.txt\n"));
}

// "//" also means the root, so comparing the path with "/" alone would miss it.
TEST_F(ShellDeleteFileTest, RefusesTheRootFolder) {
  // Only tried with the Trash: a failing guard must not cost the test machine its files.
  const DeleteResult result = ShellDeleteFile({"//"}, false);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_THAT(result.failures[0].reason, testing::HasSubstr("root"));
}

}  // namespace
}  // namespace hopp
