/*
 * Checks how long lists are shortened for a message. CappedListMessage puts up to ten lines under
 * a heading and, when it cuts, keeps the full list in the details; JoinListMessages sets several
 * such parts below each other. Empty details mean that nothing was cut.
 */
#include "actions/list_message.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hopp {
namespace {

std::vector<std::string> Numbered(size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 1; i <= count; ++i) lines.push_back("/p/" + std::to_string(i));
  return lines;
}

size_t LineCount(const std::string& text) {
  return text.empty() ? 0 : 1 + std::count(text.begin(), text.end(), '\n');
}

TEST(ListMessage, NamesTheFirstTenAndKeepsEveryLineInTheDetails) {
  EXPECT_TRUE(CappedListMessage("Heading:", {}).empty());
  const ListMessage one = CappedListMessage("Heading:", {"/a"});
  EXPECT_EQ(one.text, "Heading:\n/a");
  EXPECT_EQ(one.details, "");
  EXPECT_EQ(CappedListMessage("", {"/a", "/b"}).text, "/a\n/b");

  const struct {
    size_t lines;
    size_t textLines;    // heading included
    size_t detailLines;  // 0: no details
  } cases[] = {{10, 11, 0}, {11, 12, 12}, {400, 12, 401}};
  // Ten lines and the heading make 11 with no details. Eleven lines give heading, ten lines and
  // the "more" line, 12 in all, and the details hold the heading and all eleven.
  for (const auto& c : cases) {
    const ListMessage message = CappedListMessage("Heading:", Numbered(c.lines));
    EXPECT_EQ(LineCount(message.text), c.textLines) << c.lines;
    EXPECT_EQ(LineCount(message.details), c.detailLines) << c.lines;
  }
  const ListMessage many = CappedListMessage("Heading:", Numbered(400));
  // The text stops at the tenth line, so the last "/p/10" in it is that line and not the start of
  // "/p/100".
  EXPECT_EQ(many.text.substr(many.text.rfind("/p/10")), "/p/10\n(and 390 more)");
  EXPECT_EQ(many.details.substr(many.details.size() - 6), "/p/400");
}

TEST(ListMessage, JoinedPartsKeepEveryLineOnceOneWasCut) {
  const ListMessage few = CappedListMessage("Skipped:", {"/s"});
  EXPECT_EQ(JoinListMessages({few, {}, CappedListMessage("Failed:", {"/f"})}).text,
            "Skipped:\n/s\n\nFailed:\n/f");
  EXPECT_EQ(JoinListMessages({few}).details, "");
  // The first part was not cut and has no details of its own, so its text must be put into the
  // joined details. Both counts are its 2 lines, a blank one and 12 from the second part.
  const ListMessage joined = JoinListMessages({few, CappedListMessage("Failed:", Numbered(11))});
  EXPECT_EQ(LineCount(joined.text), 2 + 1 + 12);
  EXPECT_EQ(joined.details.substr(0, 22), "Skipped:\n/s\n\nFailed:\n/");
  EXPECT_EQ(LineCount(joined.details), 2 + 1 + 12);
  EXPECT_TRUE(JoinListMessages({}).empty());
}

}  // namespace
}  // namespace hopp
