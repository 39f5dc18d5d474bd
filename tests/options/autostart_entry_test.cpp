#include "options/autostart_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/open_desktop_exec.h"
#include "base/errors.h"
#include "shell/desktop_entry.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using testing::HasSubstr;

// What the session's launcher runs for the written entry must be the program itself, whatever
// its path holds.
TEST(AutostartEntry, LauncherRunsExactlyTheProgram) {
  const char* executables[] = {
      "/usr/bin/hopp",
      "/opt/my apps/hopp",
      "/opt/it's/hopp",
      "/opt/a\"b$c`d\\e/hopp",
      "/opt/semi;colon|pipe&amp(x)*?#~<>/hopp",
      "/opt/tab\there/new\nline/hopp",
      "/opt/日本語/hopp",
  };
  for (const std::string executable : executables) {
    test::TempTree tree;
    const std::string path = AutostartEntryPath(tree.Path("config"));
    WriteAutostartEntry(path, executable);
    const std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
    ASSERT_TRUE(entry.has_value()) << executable;
    EXPECT_EQ(entry->type, "Application");
    EXPECT_EQ(entry->keys.at("TryExec"), executable);
    EXPECT_EQ(DesktopExecProblem(*entry), "") << executable;
    const auto commands = DesktopExecCommands(*entry, path, {});
    ASSERT_TRUE(commands.has_value()) << executable;
    EXPECT_EQ(*commands, (std::vector<std::vector<std::string>>{{executable}})) << executable;
  }
}

// A literal "%" is doubled, quoted or not (this launcher refuses a code in the program word, so
// it is not in the table above).
TEST(AutostartEntry, PercentIsDoubled) {
  EXPECT_EQ(ExecArgument("/opt/100%/hopp"), "/opt/100%%/hopp");
  EXPECT_EQ(ExecArgument("/opt/50% off/hopp"), "\"/opt/50%% off/hopp\"");
  EXPECT_EQ(ExecArgument("/usr/bin/hopp"), "/usr/bin/hopp");
}

TEST(AutostartEntry, WrittenInTheAutostartFolderAndRemoved) {
  test::TempTree tree;
  const std::string path = AutostartEntryPath(tree.Path("config"));
  EXPECT_EQ(path, tree.Path("config/autostart/io.github.hopp.Hopp.desktop"));
  EXPECT_FALSE(AutostartEntryExists(path));
  EXPECT_NO_THROW(RemoveAutostartEntry(path));  // nothing to remove is no failure
  WriteAutostartEntry(path, "/usr/bin/hopp");   // the folders are made
  EXPECT_TRUE(AutostartEntryExists(path));
  WriteAutostartEntry(path, "/opt/hopp/bin/hopp");  // replaced whole
  EXPECT_THAT(test::ReadText(path), HasSubstr("Exec=/opt/hopp/bin/hopp\n"));
  RemoveAutostartEntry(path);
  EXPECT_FALSE(AutostartEntryExists(path));
  tree.Symlink(tree.Path("nowhere"), "config/autostart/io.github.hopp.Hopp.desktop");
  EXPECT_TRUE(AutostartEntryExists(path));  // a dangling link is an entry the user sees
}

// The entry earlier versions wrote as hopp.desktop takes the app id's name, whatever it holds;
// with both there, the old one goes, so that the session never starts two copies.
TEST(AutostartEntry, TheOldNameMovesToTheAppIdAndNeverLeavesTwo) {
  const struct {
    const char* old;      // text at the old name, nullptr: none
    const char* current;  // text at the new name, nullptr: none
    const char* kept;     // text at the new name afterwards, nullptr: none
  } cases[] = {
      {"old entry", nullptr, "old entry"},
      {"old entry", "new entry", "new entry"},
      {nullptr, "new entry", "new entry"},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    test::TempTree tree;
    const std::string config = tree.Path("config");
    if (c.old) tree.WriteFile("config/autostart/hopp.desktop", c.old);
    if (c.current) tree.WriteFile("config/autostart/io.github.hopp.Hopp.desktop", c.current);
    MoveOldAutostartEntry(config);
    EXPECT_FALSE(AutostartEntryExists(OldAutostartEntryPath(config))) << (c.old ? c.old : "-");
    if (c.kept)
      EXPECT_EQ(test::ReadText(AutostartEntryPath(config)), c.kept);
    else
      EXPECT_FALSE(AutostartEntryExists(AutostartEntryPath(config)));
  }
  test::TempTree tree;
  tree.Symlink(tree.Path("nowhere"), "config/autostart/hopp.desktop");
  MoveOldAutostartEntry(tree.Path("config"));  // a dangling link moves as the link it is
  EXPECT_TRUE(AutostartEntryExists(AutostartEntryPath(tree.Path("config"))));
  EXPECT_FALSE(AutostartEntryExists(OldAutostartEntryPath(tree.Path("config"))));
}

TEST(AutostartEntry, FailuresNameTheFile) {
  test::TempTree tree;
  tree.WriteFile("config/autostart", "a file where the folder belongs");
  const std::string path = AutostartEntryPath(tree.Path("config"));
  try {
    WriteAutostartEntry(path, "/usr/bin/hopp");
    FAIL() << "written below a file";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), HasSubstr(path));
  }
  tree.MakeDir("config2/autostart/io.github.hopp.Hopp.desktop/inside");
  const std::string folderPath = AutostartEntryPath(tree.Path("config2"));
  try {
    RemoveAutostartEntry(folderPath);
    FAIL() << "a folder that holds files was removed";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), HasSubstr(folderPath));
  }
}

}  // namespace
}  // namespace hopp
