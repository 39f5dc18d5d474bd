#include "shell/shell_strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(MatchFileMask, FollowsTheBaseAndExtensionRules) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"/docs/a.txt", "*.txt", true},
      {"/docs/a.txt", "*.TXT", true},
      {"/docs/a.txt", "*.doc", false},
      {"/docs/a.txt", "a.txt", false},  // the base of a path starts with its folders
      {"makefile", "*.txt", false},
      {"makefile", "make*", true},
      {"makefile.txt", "make*", false},  // the mask has no extension, the name has one
      {"report.html", "*.htm*", true},
      {"a.b", "*x.b", true},  // nothing after "*" is compared
      {"a", "?", true},
      {"ab", "?", false},
      {"", "?", false},
      {"a.txt", "?", false},
      {"anything.at.all", "*", true},
      {"anything", "*.*", true},
      {"anything", "", true},
      {"/home/ann.b/makefile", "*.b/makefile", true},  // the last "." may lie in a folder
      {"ÄRGER.TXT", "ärger.txt", true},                // Unicode upper-casing
      {"日本.txt", "??.txt", true},                    // a multi-byte character is one
      {"日本.txt", "?.txt", false},
      {"日本.txt", "???.txt", false},
      {"bad\xff.txt", "bad?.txt", true},   // an invalid byte is one character
      {"bad\xc3.txt", "badÃ.txt", false},  // and never equals a real character
      {"a.", "a", true},                   // empty extension on both sides
      {"a.", "a.?", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchFileMask(c.name, c.mask), c.match) << c.name << " vs " << c.mask;
}

TEST(MatchWildcard, PatternEndAndStar) {
  EXPECT_TRUE(MatchWildcard("", ""));
  EXPECT_FALSE(MatchWildcard("a", ""));
  EXPECT_TRUE(MatchWildcard("", "*"));
  EXPECT_TRUE(MatchWildcard("abc", "a*zzz"));
  EXPECT_FALSE(MatchWildcard("ab", "abc"));
  EXPECT_TRUE(MatchWildcard("abc", "a?c"));
}

TEST(NextMbChar, ReadsCodePointsAndLoneBytes) {
  const std::string text = "a\xc3\xa9\xe6\x97\xa5\xff\xf0\x9f\x98\x80";
  size_t pos = 0;
  EXPECT_EQ(NextMbChar(text, pos), 'a');
  EXPECT_EQ(NextMbChar(text, pos), 0xE9u);
  EXPECT_EQ(NextMbChar(text, pos), 0x65E5u);
  EXPECT_EQ(NextMbChar(text, pos), 0xDCFFu);
  EXPECT_EQ(NextMbChar(text, pos), 0x1F600u);
  EXPECT_EQ(pos, text.size());
  EXPECT_EQ(NextMbChar(text, pos), 0u);
  EXPECT_EQ(pos, text.size());  // never past the end
  size_t truncated = 0;
  EXPECT_EQ(NextMbChar("\xe6\x97", truncated), 0xDCE6u);
  EXPECT_EQ(truncated, 1u);
}

TEST(SplitQuery, SplitsAtBlanksAndDropsEmptyLines) {
  struct Case {
    const char* text;
    const char* lines;
  } cases[] = {
      {"report   2023", "report\r\n2023\r\n"},
      {"   ", ""},
      {"", ""},
      {"one", "one\r\n"},
      {"日本\xe3\x80\x80語 x", "日本\r\n語\r\nx\r\n"},  // ideographic space
      {"a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"\xe3\x80\x80 \xe3\x80\x80", ""},
      {"tab\tkept", "tab\tkept\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitQuery(c.text), c.lines) << c.text;
  EXPECT_THAT(SplitQueryWords(" report  2023 "), testing::ElementsAre("report", "2023"));
}

}  // namespace
}  // namespace hopp
