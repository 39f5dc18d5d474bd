/*
 * Checks that LowerCase and UpperCase map characters one by one, beyond ASCII too, and that
 * LowerCase passes invalid bytes through unchanged.
 */
#include "base/text_case.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(TextCase, LowersAsciiAndUnicodeKeepsInvalidBytes) {
  // "Byte" is a literal of its own because B would otherwise be read as part of the hex escape.
  struct Case {
    std::string in, lower;
  } cases[] = {
      {"ReadMe.TXT", "readme.txt"},
      {"ÄRGER Über", "ärger über"},
      {"ΣΊΣΥΦΟΣ", "σίσυφοσ"},  // simple mapping: no final-sigma context
      {"日本語ABC", "日本語abc"},
      {"bad\xff\xfe"
       "Byte",
       "bad\xff\xfe"
       "byte"},
      {"trunc\xc3", "trunc\xc3"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LowerCase(c.in), c.lower) << c.in;
}

TEST(TextCase, UpperCaseIsUnicodeAware) {
  EXPECT_EQ(UpperCase("straße.txt"), "STRAßE.TXT");  // simple mapping keeps ß
  EXPECT_EQ(UpperCase("éa"), "ÉA");
}

}  // namespace
}  // namespace hopp
