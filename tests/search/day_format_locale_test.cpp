/*
 * Tests how ICU patterns and locales become the day formats that FormatDayTime reads, judged by
 * the text shown for one fixed moment and not by the pattern produced. The first test passes
 * separators by hand, the second takes whole locales from ICU by name, and the third lets the
 * LC_ALL environment variable choose.
 */
#include "search/day_format_locale.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace hopp {
namespace {

// Sunday 3 September 2023, 14:05:08.042.
const DayTime kAfternoon{2023, 9, 3, 0, 14, 5, 8, 42};

TEST(DayFormatLocale, IcuPatternsBecomeDayFormats) {
  DayLocale locale = EnglishDayLocale();
  // Both separators differ from those in most of the ICU patterns, so 03-09-23 from dd.MM.yy shows
  // that the dot was replaced by the locale's separator and not copied.
  locale.dateSeparator = "-";
  locale.timeSeparator = ".";
  struct Case {
    std::string icu, dateSeparator, timeSeparator, shown;
  } cases[] = {
      {"dd.MM.yy", ".", "", "03-09-23"},
      {"y/MM/dd", "/", "", "2023-09-03"},
      {"h:mm:ss a", "", ":", "2.05.08 PM"},
      {"HH:mm:ss.SSS", "", ":", "14.05.08.042"},
      {"d 'de' MMMM 'de' y", "/", "", "3 de September de 2023"},
      {"EEEE, MMMM d, y G", "/", "", "Sunday, September 3, 2023"},  // no era token
      {"HH'h'mm", "", ":", "14h05"},
      {"dEEE", "", "", "3Sun"},  // adjacent runs of one letter stay apart
      {"'o''clock' h 'at' a", "", "", "o'clock 2 at PM"},
      {"\"H\"", "", "", "\"14\""},
      {"yyyy年M月d日", "", "", "2023年9月3日"},
      {"a K:mm", "", ":", "PM 2.05"},
  };
  for (const auto& c : cases) {
    const std::string pattern = DayFormatFromIcuPattern(c.icu, c.dateSeparator, c.timeSeparator);
    EXPECT_EQ(FormatDayTime(pattern, kAfternoon, locale), c.shown) << c.icu << " -> " << pattern;
  }
}

TEST(DayFormatLocale, IcuLocalesGiveNamesAndFormats) {
  const DayLocale german = IcuDayLocale("de_DE");
  EXPECT_EQ(german.dateSeparator, ".");
  EXPECT_EQ(german.timeSeparator, ":");
  // The name lists count from 0, while the month in DayTime counts from 1, so September is at 8;
  // the day names begin with Sunday.
  EXPECT_EQ(german.monthNames[8], "September");
  EXPECT_EQ(german.dayNames[0], "Sonntag");
  EXPECT_EQ(FormatDayTime("c", kAfternoon, german), "03.09.23 14:05:08");
  EXPECT_EQ(FormatDayTime("dddd", kAfternoon, german), "Sonntag");

  const DayLocale japanese = IcuDayLocale("ja_JP");
  EXPECT_EQ(FormatDayTime("c", kAfternoon, japanese), "2023/09/03 14:05:08");
  EXPECT_EQ(FormatDayTime("dddddd", kAfternoon, japanese), "2023年9月3日");
}

TEST(DayFormatLocale, EnvironmentPicksTheLocale) {
  std::optional<std::string> saved;
  // Copied into a string, because the pointer from getenv may not outlive the setenv calls below.
  if (const char* v = getenv("LC_ALL")) saved = v;
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const DayLocale german = EnvironmentDayLocale();
  setenv("LC_ALL", "C", 1);
  const DayLocale plain = EnvironmentDayLocale();
  if (saved)
    setenv("LC_ALL", saved->c_str(), 1);
  else
    unsetenv("LC_ALL");
  EXPECT_EQ(german.dateSeparator, ".");
  EXPECT_EQ(plain.shortDateFormat, EnglishDayLocale().shortDateFormat);
}

}  // namespace
}  // namespace hopp
