/*
 * Runs command rows against a launcher that records instead of starting programs, and works out
 * which path the command menu acts on. RecordingLauncher lets the text of a path decide its
 * answer: "fail" makes it fail and "later" holds the answer back until the test calls it. The
 * answers meet in Report through its sink, so a test can look at the launches, the report and the
 * recent documents before and after the last answer. The menu path tests need no launcher and read
 * a selection over a small index.
 */
#include "actions/command_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <functional>

#include "index/kind_table.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Answers at once, or keeps the answer for later when the path holds "later".
class RecordingLauncher : public CommandLauncher {
 public:
  void Run(const CommandRow& row, const std::string& path, PathOpener::Done done) override {
    runs.push_back(row.name + " " + path);
    std::string failure = path.find("fail") == std::string::npos ? "" : "cannot run on " + path;
    if (path.find("later") == std::string::npos) return done(failure);
    // Both captures are copies, because the local failure text is gone once Run returns.
    later.push_back([done, failure] { done(failure); });
  }
  std::vector<std::string> runs;
  std::vector<std::function<void()>> later;
};

struct Report {
  // The callback keeps a pointer to this Report, which must therefore outlive any answer still
  // held back.
  OpenReport Sink() {
    return [this](std::vector<std::string> failures) { answers.push_back(failures); };
  }
  // One element per report; a run without failures adds an empty list, not nothing.
  std::vector<std::vector<std::string>> answers;
};

TEST(RunCommandRow, RunsTheTaggedRowOnEveryPathAndRemembersThoseThatStarted) {
  // The tag counts table lines, unusable ones included: 2 reaches "Third" although "skipped"
  // stands before it.
  const std::vector<std::string> table = {"*.txt|First|/bin/a|#file", "skipped",
                                          "*.doc|Third|/bin/c"};
  RecordingLauncher launcher;
  test::RecordingRecentDocuments recent;
  Report report;
  // The patterns do not decide: a shortcut runs its row on whatever is selected.
  RunCommandRow(table, 2, {"/d/a.txt", "/d/fail.txt", "/d/b"}, launcher, recent, report.Sink());
  EXPECT_THAT(launcher.runs, ElementsAre("Third /d/a.txt", "Third /d/fail.txt", "Third /d/b"));
  EXPECT_THAT(report.answers, ElementsAre(ElementsAre("cannot run on /d/fail.txt")));
  EXPECT_THAT(recent.added, ElementsAre("/d/a.txt", "/d/b"));

  // A line without fields, the index just past the end and one far beyond start nothing but still
  // report, so the launches stay at 3 and the reports grow from 1 to 4.
  for (size_t tag : {size_t{1}, size_t{3}, size_t{99}})
    RunCommandRow(table, tag, {"/d/a.txt"}, launcher, recent, report.Sink());
  EXPECT_EQ(launcher.runs.size(), 3u);
  EXPECT_EQ(report.answers.size(), 4u);
  EXPECT_THAT(report.answers.back(), IsEmpty());
}

// Programs answer when they have run a moment: the report and the recent documents wait for
// the last one, and keep the paths' order.
TEST(RunCommandRow, AnswersThatComeLaterAreGatheredInPathOrder) {
  const std::vector<std::string> table = {"*|Tool|/bin/t"};
  RecordingLauncher launcher;
  test::RecordingRecentDocuments recent;
  Report report;
  RunCommandRow(table, 0, {"/d/later-fail", "/d/now", "/d/later"}, launcher, recent, report.Sink());
  EXPECT_THAT(report.answers, IsEmpty());
  EXPECT_THAT(recent.added, IsEmpty());
  ASSERT_EQ(launcher.later.size(), 2u);
  // The last path answers first, which must not trigger the report while "/d/later-fail" is
  // outstanding.
  launcher.later[1]();
  EXPECT_THAT(report.answers, IsEmpty());
  launcher.later[0]();
  EXPECT_THAT(report.answers, ElementsAre(ElementsAre("cannot run on /d/later-fail")));
  EXPECT_THAT(recent.added, ElementsAre("/d/now", "/d/later"));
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
  // The page starts at hit 1, so row 0 stands for hits[1] and row 1 for hits[2].
  ActionSelection selection{ActionFocus::ResultList, index.get(), &hits, 1, {0, 1}, {}};
  const std::string second = index->FullPath(hits[1]), third = index->FullPath(hits[2]);

  EXPECT_EQ(CommandMenuPath(selection, 1), third);
  EXPECT_EQ(CommandMenuPath(selection, std::nullopt), second);
  EXPECT_EQ(CommandMenuPath(selection, 5), "");  // a stale row reads no other entry
  // A focused row counts for nothing once no row is selected.
  selection.selectedRows.clear();
  EXPECT_EQ(CommandMenuPath(selection, 1), "");
  EXPECT_EQ(CommandMenuPath({ActionFocus::LocationList, nullptr, nullptr, 0, {}, "/loc"}, 0),
            "/loc");
  EXPECT_EQ(CommandMenuPath({}, 0), "");
}

}  // namespace
}  // namespace hopp
