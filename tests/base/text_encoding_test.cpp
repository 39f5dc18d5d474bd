#include "base/text_encoding.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(TextEncoding, DecodesUtf8Cp932AndMarksWhatFitsNeither) {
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
      {"cp932 cut lead byte at the end", "A\x93", "A\xEF\xBF\xBD"},
      {"mark then broken utf-8",
       "\xEF\xBB\xBF"
       "a\xC3",
       "a\xEF\xBF\xBD"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeLegacyText(c.bytes), c.text) << c.name;
}

TEST(TextEncoding, Utf8ValidityRejectsOverlongSurrogatesAndTruncation) {
  EXPECT_TRUE(IsValidUtf8("aé日\xF0\x9F\x98\x80"));
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\xE6\x97", "\x80", "\xFF"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace hopp
