/*
 * Tables of raw bytes check the two ways of handling text of unknown encoding. DecodeLegacyText
 * chooses UTF-8, CP932 or the unchanged bytes for each line, so its result may still be invalid
 * UTF-8, while DisplayText puts U+FFFD for what it cannot read and its result is valid.
 * IsValidUtf8 is tested alone and then used to check DisplayText.
 */
#include "base/text_encoding.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(TextEncoding, DecidesEachLineOnItsOwn) {
  struct Case {
    const char* name;
    std::string bytes, text;
  } cases[] = {
      {"ascii", "Search=Find", "Search=Find"},
      {"utf-8 as it stands", "日本語", "日本語"},
      {"byte-order mark skipped", "\xEF\xBB\xBF[Form]", "[Form]"},
      {"cp932 kanji", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
      {"cp932 mixed with ascii", "Path=\x83\x70\x83\x58", "Path=パス"},
      {"cp932 half-width kana", "\xB1\xB2", "ｱｲ"},
      {"cp932 vendor extension (NEC circled 1)", "\x87\x40", "①"},
      {"cp932 wave dash maps to full-width tilde", "\x81\x60", "～"},
      {"neither: bytes kept", "A\x93", "A\x93"},
      {"mark then bytes of neither kept",
       "\xEF\xBB\xBF"
       "a\xFD",
       "a\xFD"},
      {"mark only at the start",
       "a\n\xEF\xBB\xBF"
       "b",
       "a\n\xEF\xBB\xBF"
       "b"},
      // One bad line decides nothing for the others.
      {"latin-1 comment, utf-8 path", "; \xE9t\xE9\r\n0=/home/u/Caf\xC3\xA9\r\n",
       "; \xE9t\xE9\r\n0=/home/u/Caf\xC3\xA9\r\n"},
      {"cp932 line beside utf-8 line", "\x93\xFA\x96\x7B\n日本語\r", "日本\n日本語\r"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeLegacyText(c.bytes), c.text) << c.name;
}

TEST(TextEncoding, Utf8ValidityRejectsOverlongSurrogatesAndTruncation) {
  EXPECT_TRUE(IsValidUtf8("aé日\xF0\x9F\x98\x80"));
  // In order: overlong forms of two and three bytes, a surrogate, a value past U+10FFFF, a cut
  // sequence, a lone continuation byte and a byte that UTF-8 never uses.
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\xE6\x97", "\x80", "\xFF"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
}

TEST(TextEncoding, DisplayTextRepairsEachMaximalSubpartOnce) {
  // Bytes that could begin a valid character are replaced together, so E6 97 gives one mark. A0
  // cannot follow ED, so ED A0 80 gives three.
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"report.txt", "report.txt"},
      {"Grüße 日本 😀", "Grüße 日本 😀"},
      {"caf\xe9.txt", "caf\uFFFD.txt"},                  // Latin-1 byte
      {"\xe6\x97", "\uFFFD"},                            // truncated: one maximal subpart
      {"\xe6\x97z", "\uFFFDz"},                          //
      {"\xc0\xaf", "\uFFFD\uFFFD"},                      // overlong "/"
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xf0\x9f\x98", "\uFFFD"},
      {"\x80\xbf", "\uFFFD\uFFFD"},
      {"\xff", "\uFFFD"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayText(c.bytes), c.shown) << c.bytes;
    // DisplayText must change a text exactly when it is invalid, which ties the two functions to
    // the same rules.
    EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.shown) << c.bytes;
    EXPECT_TRUE(IsValidUtf8(DisplayText(c.bytes))) << c.bytes;
  }
}

}  // namespace
}  // namespace hopp
