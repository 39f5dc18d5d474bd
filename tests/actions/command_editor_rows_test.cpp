#include "actions/command_editor_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/command_template.h"

namespace hopp {
namespace {

using testing::ElementsAre;

std::vector<std::string> Names(const std::vector<EditorRow>& rows) {
  std::vector<std::string> names;
  for (const EditorRow& row : rows) names.push_back(row.fields.name);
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

TEST(CommandEditorRows, TheEditorShowsTheTableReversedAndGivesItBackAsItWasRead) {
  const std::vector<std::string> table = {
      "*.c|C|/bin/c||",   "short|row",    "*.b|B|/bin/b", "*.a|A|/bin/a|-x #file|Ctrl+A|extra|more",
      "*.d|D|/bin/d|-d|", "*.e|E|/bin/e|"};
  const std::vector<EditorRow> rows = EditorRowsFromText(JoinTextLines(table));
  EXPECT_THAT(Names(rows), ElementsAre("E", "D", "A", "B", "C"));
  EXPECT_EQ(rows[2].fields.commandLine, "-x #file");
  EXPECT_EQ(rows[2].fields.shortcut, "Ctrl+A");
  EXPECT_EQ(rows[4].fields.commandLine, "");  // missing fields are empty
  // Three fields pass the path alone, and the editor says so.
  EXPECT_EQ(rows[3].fields.commandLine, "#file");
  EXPECT_EQ(rows[0].fields.commandLine, "#file");  // "a|b|c|" has three fields

  // Read back unedited: the table's lines as they were, only the short row gone.
  EXPECT_THAT(
      SplitTextLines(EditorRowsText(rows)),
      ElementsAre("*.c|C|/bin/c||", "*.b|B|/bin/b", "*.a|A|/bin/a|-x #file|Ctrl+A|extra|more",
                  "*.d|D|/bin/d|-d|", "*.e|E|/bin/e|"));
  EXPECT_EQ(EditorRowsText({}), "");
}

TEST(CommandEditorRows, AnEditedRowIsWrittenWithItsFiveFieldsAndKeepsItsMeaning) {
  const std::vector<EditorRow> read = EditorRowsFromText("*.png/*.jpg|Rec|/path/to/rec");
  ASSERT_EQ(read.size(), 1u);
  EditorRow edited = read[0];
  edited.readLine.clear();
  edited.fields.shortcut = "Ctrl+R";
  const std::string line = EditorRowLine(edited);
  EXPECT_EQ(line, "*.png/*.jpg|Rec|/path/to/rec|#file|Ctrl+R");
  // Run as the table row: the path alone, as the three-field row passed it.
  const std::optional<CommandRow> row = ParseCommandRow(line);
  const std::optional<CommandRow> before = ParseCommandRow(read[0].readLine);
  ASSERT_TRUE(row && before);
  EXPECT_THAT(CommandArguments(*row, "/p/a b.png"), ElementsAre("/p/a b.png"));
  EXPECT_EQ(CommandArguments(*row, "/p/a b.png"), CommandArguments(*before, "/p/a b.png"));
  EXPECT_EQ(row->shortcut, "Ctrl+R");
}

}  // namespace
}  // namespace hopp
