/*
 * Checks that captions lose their access key marks, including the bracketed form used in Japanese
 * captions.
 */
#include "widgets/access_key_qt.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(WithoutAccessKey, ReadsTheCaptionAsWords) {
  const struct {
    const char* caption;
    const char* words;
  } cases[] = {
      {"&Open", "Open"},
      {"Open &Upper Folder", "Open Upper Folder"},
      {"Search", "Search"},
      {"Copy && Paste", "Copy & Paste"},
      {"&&&Both", "&Both"},
      {"Trailing&", "Trailing"},
      {"開く(&O)", "開く"},
      {"開く （&O）", "開く"},
      {"検索", "検索"},
      {"(&&)", "(&)"},
      {"", ""},
  };
  // In "&&&Both" the first pair is a literal ampersand and the third marks the B, giving "&Both".
  for (const auto& c : cases)
    EXPECT_EQ(WithoutAccessKey(QString::fromUtf8(c.caption)).toStdString(), c.words) << c.caption;
}

}  // namespace
}  // namespace hopp
