/*
 * Follows a command row from text to use: cutting it into fields, parsing them, splitting the
 * pattern field, matching a path, and turning a whole table into menu items and applicable tags. A
 * tag is the row's position in the table, so rows that cannot be parsed are skipped but still take
 * up a number.
 */
#include "actions/command_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hopp {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

TEST(CommandRows, FieldsAreCutAtBarsWithoutATrailingEmptyField) {
  // A bar closes the field before it, and text after the last bar counts only if there is some. So
  // "a|b|c|" has three fields, while "a|b|c||" has four, the last one empty. CR LF cuts once, not
  // twice.
  struct Case {
    const char* row;
    std::vector<std::string> fields;
  } cases[] = {
      {"", {}},
      {"|", {""}},
      {"a|b|c", {"a", "b", "c"}},
      {"a|b|c|", {"a", "b", "c"}},
      {"a|b|c||", {"a", "b", "c", ""}},
      {"a||c|||", {"a", "", "c", "", ""}},
      {"*.txt|Ed|/usr/bin/ed|-n \"#file\"|Ctrl+E|extra",
       {"*.txt", "Ed", "/usr/bin/ed", "-n \"#file\"", "Ctrl+E", "extra"}},
      {"a|b\r\nc", {"a", "b", "c"}},  // a line break cuts as a bar does
  };
  for (const Case& c : cases)
    EXPECT_THAT(SplitCommandFields(c.row), ElementsAreArray(c.fields)) << c.row;
}

TEST(CommandRows, RowsWithoutBarOrWithFewerThanThreeFieldsAreSkipped) {
  // "a|b|" fails too: its last bar closes the second field and starts no third.
  for (const char* bad : {"", "no bar at all", "a|b", "a|b|", "|"})
    EXPECT_FALSE(ParseCommandRow(bad)) << bad;

  const auto three = ParseCommandRow("*.txt|Ed|/usr/bin/ed|");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->fieldCount, 3u);
  EXPECT_FALSE(three->HasCommandLine());

  // One more bar than above adds an empty fourth field. The difference matters on launch: without
  // a command line the path is passed alone, with an empty one nothing is passed.
  const auto five = ParseCommandRow("*.txt|Ed|/usr/bin/ed||");
  ASSERT_TRUE(five);
  EXPECT_TRUE(five->HasCommandLine());  // an empty command line still counts as one
  EXPECT_EQ(five->commandLine, "");

  const auto full = ParseCommandRow("*.c|Editor|/bin/ed|-n #file|Ctrl+E");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->patterns, "*.c");
  EXPECT_EQ(full->name, "Editor");
  EXPECT_EQ(full->application, "/bin/ed");
  EXPECT_EQ(full->commandLine, "-n #file");
  EXPECT_EQ(full->shortcut, "Ctrl+E");
}

TEST(CommandRows, PatternFieldsSplitAtSlashesBlanksAndQuotes) {
  // A slash separates, so "/" has an empty pattern on either side, whereas a blank only ends a
  // pattern and adds none. A closing quote also ends one, which makes "a" and "b" out of the
  // quoted a followed by b. A quote left open runs to the end of the field.
  struct Case {
    const char* field;
    std::vector<std::string> patterns;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"*.txt", {"*.txt"}},
      {"*.txt/*.html", {"*.txt", "*.html"}},
      {"*.txt *.doc", {"*.txt", "*.doc"}},            // a blank ends a pattern
      {" \t*.txt \x01/ *.doc ", {"*.txt", "*.doc"}},  // blanks and controls around are skipped
      {"*.txt/", {"*.txt", ""}},                      // a trailing "/" adds an empty pattern
      {"*.txt//*.doc", {"*.txt", "", "*.doc"}},
      {"/", {"", ""}},
      {"\"*a b/c*\"/*.x", {"*a b/c*", "*.x"}},  // quoted: blanks and "/" kept
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},   // two quotes stand for one
      {"\"open to the end", {"open to the end"}},
      {"\"a\"b", {"a", "b"}},
      {"日本*.txt/*.$f", {"日本*.txt", "*.$f"}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(SplitCommandPatterns(c.field), ElementsAreArray(c.patterns)) << c.field;
}

TEST(CommandRows, RowsApplyByMaskOverTheWholePathAndFoldersByDollarF) {
  // A mask must cover the path from its first character: "*.txt" fits because the star takes in
  // the folders, while "readme.*" fails against "/docs/readme.txt". Letter case is ignored in
  // masks, as page.HTML shows, but not in "$f". "*.*" fits a folder even without a dot in its
  // name.
  struct Case {
    const char* patterns;
    const char* path;
    bool isFolder;
    bool applies;
  } cases[] = {
      {"*.txt/*.html", "/docs/a b.txt", false, true},
      {"*.txt/*.html", "/docs/page.HTML", false, true},
      {"*.txt", "/docs/makefile", false, false},  // no extension
      {"*.htm*", "/docs/a.html", false, true},
      {"*.htm*", "/docs/a.htm", false, true},
      {"readme.*", "/docs/readme.txt", false, false},  // the base begins with the folders
      {"*.txt/", "/docs/makefile", false, true},       // the empty pattern matches anything
      {"*", "/docs/sub", true, true},
      {"*.*", "/docs/sub", true, true},
      {"$f", "/docs/sub", true, true},
      {"*.$f", "/docs/sub", true, true},
      {"$f", "/docs/$f", false, false},  // a file never applies because of "$f" alone
      {"*.txt", "/docs/sub", true, false},
      {"$F", "/docs/sub", true, false},   // "$f" is case-sensitive
      {"", "/docs/a.txt", false, false},  // an empty field holds no pattern at all
  };
  for (const Case& c : cases) {
    // Matching needs only the patterns, so the other fields stay empty.
    CommandRow row;
    row.patterns = c.patterns;
    EXPECT_EQ(CommandRowApplies(row, c.path, c.isFolder), c.applies)
        << c.patterns << " on " << c.path;
  }
}

// The tests below expect these positions as tags, so adding or moving a row changes their expected
// numbers.
const std::vector<std::string> kTable = {
    "*.txt|Text|/bin/ed|#file|Ctrl+E",  // 0
    "broken row",                       // 1: skipped, but counted
    "$f|Folder|/bin/ls",                // 2: three fields, no shortcut
    "*.html|Web|/bin/web|#file|",       // 3
    "",                                 // 4
    "*|All|/bin/all|-x|Alt+F4",         // 5
};

TEST(CommandRows, MenuItemsListTheLastRowFirstTaggedByTablePosition) {
  const std::vector<CommandMenuItem> items = CommandMenuItems(kTable);
  std::vector<size_t> tags;
  std::vector<std::string> names, shortcuts;
  for (const CommandMenuItem& item : items) {
    tags.push_back(item.tag);
    names.push_back(item.name);
    shortcuts.push_back(item.shortcut);
  }
  // Rows 1 and 4 are missing, yet the others keep their positions; renumbering would make a menu
  // choice run the wrong row.
  EXPECT_THAT(tags, ElementsAre(5, 3, 2, 0));
  EXPECT_THAT(names, ElementsAre("All", "Web", "Folder", "Text"));
  EXPECT_THAT(shortcuts, ElementsAre("Alt+F4", "", "", "Ctrl+E"));
  EXPECT_EQ(items.back().application, "/bin/ed");
}

TEST(CommandRows, ApplicableTagsFollowThePath) {
  // Tags come in table order here, not reversed as in the menu. The text file fits row 0 by its
  // mask and row 5 by "*"; the folder below fits row 2 by "$f" and row 5 again.
  EXPECT_THAT(ApplicableCommandTags(kTable, "/d/a.txt", false), ElementsAre(0, 5));
  EXPECT_THAT(ApplicableCommandTags(kTable, "/d/sub", true), ElementsAre(2, 5));
  // An empty path fits no row, not even the "*" of row 5.
  EXPECT_THAT(ApplicableCommandTags(kTable, "", false), IsEmpty());
  EXPECT_THAT(ApplicableCommandTags({"*.txt|T|/bin/ed"}, "/d/a.doc", false), IsEmpty());
}

}  // namespace
}  // namespace hopp
