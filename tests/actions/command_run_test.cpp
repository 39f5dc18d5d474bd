#include "actions/command_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "index/kind_table.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class RecordingLauncher : public CommandLauncher {
 public:
  std::string Run(const CommandRow& row, const std::string& path) override {
    runs.push_back(row.name + " " + path);
    return path.find("fail") == std::string::npos ? "" : "cannot run on " + path;
  }
  std::vector<std::string> runs;
};

TEST(RunCommandRow, RunsTheTaggedRowOnEveryPathAndRemembersThoseThatStarted) {
  const std::vector<std::string> table = {"*.txt|First|/bin/a|#file", "skipped",
                                          "*.doc|Third|/bin/c"};
  RecordingLauncher launcher;
  test::RecordingRecentDocuments recent;
  // The patterns do not decide: a shortcut runs its row on whatever is selected.
  const auto failures =
      RunCommandRow(table, 2, {"/d/a.txt", "/d/fail.txt", "/d/b"}, launcher, recent);
  EXPECT_THAT(launcher.runs, ElementsAre("Third /d/a.txt", "Third /d/fail.txt", "Third /d/b"));
  EXPECT_THAT(failures, ElementsAre("cannot run on /d/fail.txt"));
  EXPECT_THAT(recent.added, ElementsAre("/d/a.txt", "/d/b"));

  for (size_t tag : {size_t{1}, size_t{3}, size_t{99}})
    EXPECT_THAT(RunCommandRow(table, tag, {"/d/a.txt"}, launcher, recent), IsEmpty());
  EXPECT_EQ(launcher.runs.size(), 3u);
}

TEST(CommandMenuPath, TheFocusedRowElseTheFirstSelectedOne) {
  test::TempTree tree;
  tree.WriteFile("a.txt");
  tree.WriteFile("b.txt");
  tree.WriteFile("c.txt");
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  const auto index = test::IndexOf(tree.root(), kinds);
  HitList hits;
  for (uint32_t e = 0; e < index->size(); ++e) hits.push_back(e);
  ActionSelection selection{ActionFocus::ResultList, index.get(), &hits, 1, {0, 1}, {}};
  const std::string second = index->FullPath(hits[1]), third = index->FullPath(hits[2]);

  EXPECT_EQ(CommandMenuPath(selection, 1), third);
  EXPECT_EQ(CommandMenuPath(selection, std::nullopt), second);
  EXPECT_EQ(CommandMenuPath(selection, 5), "");  // a stale row reads no other entry
  selection.selectedRows.clear();
  EXPECT_EQ(CommandMenuPath(selection, 1), "");
  EXPECT_EQ(CommandMenuPath({ActionFocus::LocationList, nullptr, nullptr, 0, {}, "/loc"}, 0),
            "/loc");
  EXPECT_EQ(CommandMenuPath({}, 0), "");
}

}  // namespace
}  // namespace hopp
