/*
 * Pins the wording of the delete question and of the failure report, and where each stops naming
 * items: after five in the question, after ten in the report, whose details go on past that point.
 */
#include "actions/delete_texts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hopp {
namespace {

TEST(DeleteTextsTest, QuestionSaysHowManyWhereToAndTheFirstNames) {
  EXPECT_EQ(DeleteQuestion({"/w/a.txt"}, false), "Move 1 item to the Trash?\n\n/w/a.txt");
  EXPECT_EQ(DeleteQuestion({"/w/a", "/w/b"}, true),
            "Delete 2 items for good? This cannot be undone.\n\n/w/a\n/w/b");
  const std::vector<std::string> seven = {"/1", "/2", "/3", "/4", "/5", "/6", "/7"};
  EXPECT_EQ(DeleteQuestion(seven, false),
            "Move 7 items to the Trash?\n\n/1\n/2\n/3\n/4\n/5\n(and 2 more)");
  // One item over the limit is already counted instead of named: 6 - 5 leaves "(and 1 more)".
  const std::vector<std::string> six = {"/1", "/2", "/3", "/4", "/5", "/6"};
  EXPECT_EQ(DeleteQuestion(six, true),
            "Delete 6 items for good? This cannot be undone.\n\n/1\n/2\n/3\n/4\n/5\n(and 1 more)");
}

TEST(DeleteTextsTest, FailureReportNamesEachFailureAndItsReason) {
  // Without failures the message is empty, not a heading with nothing under it.
  EXPECT_TRUE(DeleteFailureText({}, false).empty());
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"/w/a", "Permission denied"}, {"/w/b", "No such file or directory"}};
  EXPECT_EQ(DeleteFailureText(failures, false).text,
            "These could not be moved to the Trash and are left as they were:\n"
            "/w/a: Permission denied\n/w/b: No such file or directory");
  EXPECT_EQ(DeleteFailureText(failures, false).details, "");
  // The heading is 27 characters long, so this compares the heading alone.
  EXPECT_EQ(DeleteFailureText(failures, true).text.substr(0, 27), "These could not be deleted:");
}

TEST(DeleteTextsTest, FailureReportOfManyNamesTheFirstAndListsAllInTheDetails) {
  std::vector<std::pair<std::string, std::string>> failures;
  for (int i = 1; i <= 400; ++i) failures.emplace_back("/w/" + std::to_string(i), "Busy");
  const ListMessage report = DeleteFailureText(failures, true);
  // The heading, ten names and the line "(and 390 more)" make 12 lines, hence 11 line breaks.
  EXPECT_EQ(std::count(report.text.begin(), report.text.end(), '\n'), 11);
  EXPECT_NE(report.text.find("/w/10: Busy\n(and 390 more)"), std::string::npos);
  EXPECT_EQ(report.text.find("/w/11:"), std::string::npos);
  EXPECT_NE(report.details.find("/w/400: Busy"), std::string::npos);
}

}  // namespace
}  // namespace hopp
