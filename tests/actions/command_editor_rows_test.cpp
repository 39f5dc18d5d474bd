/*
 * Checks how command table text is split into lines, loaded into editor rows and written back. The
 * editor lists rows in reverse table order, so loading and writing each turn the order round.
 */
#include "actions/command_editor_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hopp {
namespace {

using testing::ElementsAre;

std::vector<std::string> Names(const std::vector<CommandRow>& rows) {
  std::vector<std::string> names;
  for (const CommandRow& row : rows) names.push_back(row.name);
  return names;
}

// CR LF counts as one break, and a break ends a line rather than opening a new one, so "a\r\n\r\n"
// gives "a" and one empty line.
TEST(CommandEditorRows, TextLinesFollowTheLineBreakRules) {
  EXPECT_THAT(SplitTextLines("a\r\nb\nc\rd"), ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(SplitTextLines("a\r\n"), ElementsAre("a"));
  EXPECT_THAT(SplitTextLines("a\r\n\r\n"), ElementsAre("a", ""));
  EXPECT_THAT(SplitTextLines(""), ElementsAre());
}

TEST(CommandEditorRows, TheEditorShowsTheTableReversedAndGivesItBackInItsOrder) {
  // "short|row" has too few fields to be a row. "*.b|B|/bin/b" has only three, so it gains two
  // bars when written back.
  const std::vector<std::string> table = {"*.c|C|/bin/c||", "short|row", "*.b|B|/bin/b",
                                          "*.a|A|/bin/a|-x #file|Ctrl+A|extra|more"};
  const std::vector<CommandRow> rows = EditorRowsFromText(JoinTextLines(table));
  EXPECT_THAT(Names(rows), ElementsAre("A", "B", "C"));
  EXPECT_EQ(rows[0].commandLine, "-x #file");
  EXPECT_EQ(rows[0].shortcut, "Ctrl+A");
  EXPECT_EQ(rows[1].commandLine, "");  // missing fields are empty

  // Read back: the table's order, every row with five fields, the short row and extras gone.
  EXPECT_EQ(EditorRowsText(rows),
            "*.c|C|/bin/c||\r\n*.b|B|/bin/b||\r\n*.a|A|/bin/a|-x #file|Ctrl+A\r\n");
  EXPECT_THAT(SplitTextLines(EditorRowsText(rows)),
              ElementsAre("*.c|C|/bin/c||", "*.b|B|/bin/b||", "*.a|A|/bin/a|-x #file|Ctrl+A"));
  EXPECT_EQ(EditorRowsText({}), "");
}

}  // namespace
}  // namespace hopp
