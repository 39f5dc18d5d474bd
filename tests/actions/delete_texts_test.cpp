#include "actions/delete_texts.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(DeleteTextsTest, QuestionSaysHowManyWhereToAndTheFirstNames) {
  EXPECT_EQ(DeleteQuestion({"/w/a.txt"}, false), "Move 1 item to the Trash?\n\n/w/a.txt");
  EXPECT_EQ(DeleteQuestion({"/w/a", "/w/b"}, true),
            "Delete 2 items for good? This cannot be undone.\n\n/w/a\n/w/b");
  const std::vector<std::string> seven = {"/1", "/2", "/3", "/4", "/5", "/6", "/7"};
  EXPECT_EQ(DeleteQuestion(seven, false),
            "Move 7 items to the Trash?\n\n/1\n/2\n/3\n/4\n/5\n(and 2 more)");
  const std::vector<std::string> six = {"/1", "/2", "/3", "/4", "/5", "/6"};
  EXPECT_EQ(DeleteQuestion(six, true),
            "Delete 6 items for good? This cannot be undone.\n\n/1\n/2\n/3\n/4\n/5\n(and 1 more)");
}

TEST(DeleteTextsTest, FailureReportNamesEachFailureAndItsReason) {
  EXPECT_EQ(DeleteFailureText({}, false), "");
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"/w/a", "Permission denied"}, {"/w/b", "No such file or directory"}};
  EXPECT_EQ(DeleteFailureText(failures, false),
            "These could not be moved to the Trash and are left as they were:\n"
            "/w/a: Permission denied\n/w/b: No such file or directory");
  EXPECT_EQ(DeleteFailureText(failures, true).substr(0, 27), "These could not be deleted:");
}

}  // namespace
}  // namespace hopp
