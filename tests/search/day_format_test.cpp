/*
 * Pins down the text that FormatDayTime makes of a pattern, a moment and a locale. Most tests hand
 * a table of patterns to ExpectFormats, with the moment from Afternoon and the locale from
 * TestLocale. Several cover tokens whose meaning depends on their neighbours or on formats kept in
 * the locale. The LocalTimeZone fixture covers times given in nanoseconds, where TZ decides the
 * day and hour shown, and a last test bounds the output of random patterns.
 */
#include "search/day_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <random>
#include <string>

namespace hopp {
namespace {

// Separators and formats that differ from the pattern's own characters, so a test sees which
// were replaced.
DayLocale TestLocale() {
  DayLocale locale = EnglishDayLocale();
  locale.shortDateFormat = "yyyy/mm/dd";
  locale.longDateFormat = "dddd d mmmm yyyy";
  locale.shortTimeFormat = "hh:nn";
  locale.longTimeFormat = "hh:nn:ss";
  locale.dateSeparator = "-";
  locale.timeSeparator = ".";
  locale.timeAm = "morning";
  locale.timePm = "afternoon";
  return locale;
}

// Sunday 3 September 2023, 14:05:08.042.
DayTime Afternoon() {
  return {2023, 9, 3, 0, 14, 5, 8, 42};
}

DayTime At(int hour, int minute = 5, int second = 8, int millisecond = 42) {
  DayTime time = Afternoon();
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.millisecond = millisecond;
  return time;
}

struct Case {
  std::string pattern;
  std::string want;
};

void ExpectFormats(const DayTime& time, const DayLocale& locale, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDayTime(c.pattern, time, locale), c.want) << "pattern " << c.pattern;
  }
}

TEST(DayFormat, DateTokens) {
  ExpectFormats(Afternoon(), TestLocale(),
                {
                    {"y", "23"},
                    {"yy", "23"},
                    {"yyy", "2023"},
                    {"yyyy", "2023"},
                    {"m", "9"},
                    {"mm", "09"},
                    {"mmm", "Sep"},
                    {"mmmm", "September"},
                    {"d", "3"},
                    {"dd", "03"},
                    {"ddd", "Sun"},
                    {"dddd", "Sunday"},
                    {"ddddd", "2023-09-03"},
                    {"dddddd", "Sunday 3 September 2023"},
                    {"YYYY/MM/DD", "2023-09-03"},  // letters ignore case
                    {"yyyy/mm/dd", "2023-09-03"},
                });
}

// A run longer than any token is read as the longest one, so hhh gives 14 and zzzz gives 042. The
// tokens t, tt and c expand through the locale's formats; c joins short date and long time with a
// space.
TEST(DayFormat, TimeTokens) {
  ExpectFormats(Afternoon(), TestLocale(),
                {
                    {"h", "14"},
                    {"hh", "14"},
                    {"hhh", "14"},
                    {"n", "5"},
                    {"nn", "05"},
                    {"s", "8"},
                    {"ss", "08"},
                    {"z", "42"},
                    {"zzz", "042"},
                    {"zzzz", "042"},
                    {"hh:nn:ss", "14.05.08"},
                    {"HH:NN:SS", "14.05.08"},
                    {"t", "14.05"},
                    {"tt", "14.05.08"},
                    {"c", "2023-09-03 14.05.08"},
                });
}

// An m or mm after an hour token means minutes, otherwise the month. Separators, spaces and quoted
// text keep the link to the hour; another letter or token breaks it, and the first m uses it up,
// so hh:mm:mm reads 05 and then 09. A run of three stays a month name.
TEST(DayFormat, MonthAfterHourIsMinute) {
  ExpectFormats(Afternoon(), TestLocale(),
                {
                    {"hh:mm", "14.05"},
                    {"h m", "14 5"},
                    {"hh' h 'mm", "14 h 05"},  // quoted text is no letter
                    {"hh x mm", "14 x 09"},    // another letter stands between
                    {"mm hh", "09 14"},
                    {"hh:mm:mm", "14.05.09"},  // only the first m follows the hour
                    {"hh:mmm", "14.Sep"},
                    {"hh AM/PM mm", "02 PM 09"},
                });
}

TEST(DayFormat, AmPmTokensKeepTheirCase) {
  const DayLocale locale = TestLocale();
  struct Row {
    std::string pattern, morning, afternoon;
  } rows[] = {
      {"AM/PM", "AM", "PM"},
      {"am/pm", "am", "pm"},
      {"Am/pM", "Am", "pM"},
      {"A/P", "A", "P"},
      {"a/p", "a", "p"},
      {"AMPM", "morning", "afternoon"},
      {"ampm", "morning", "afternoon"},
  };
  // Hours 11 and 12 lie on either side of noon, and 12 already counts as afternoon. AMPM takes the
  // locale's own words, whatever the case of the token.
  for (const auto& row : rows) {
    EXPECT_EQ(FormatDayTime(row.pattern, At(11), locale), row.morning) << row.pattern;
    EXPECT_EQ(FormatDayTime(row.pattern, At(12), locale), row.afternoon) << row.pattern;
  }
}

// An hour token uses the twelve-hour clock if an am/pm marker comes before the next hour token, or
// if one was met earlier. In hh:nn hh AM/PM the first hour stays 14, since the second hh stands
// between it and the marker.
TEST(DayFormat, TwelveHourClockWhenAmPmIsNear) {
  ExpectFormats(Afternoon(), TestLocale(),
                {
                    {"hh AM/PM", "02 PM"},
                    {"AM/PM hh", "PM 02"},
                    {"h A/P", "2 P"},
                    {"h AMPM", "2 afternoon"},
                    {"hh:nn hh AM/PM", "14.05 02 PM"},  // the next hour token comes first
                    {"AM/PM hh hh", "PM 02 02"},        // met earlier: stays on
                    {"hh a", "14 a"},                   // a lone "a" is text
                });
  const DayLocale locale = TestLocale();
  // Hours 0 and 12 both show as 12 here, so a plain remainder by 12 would fail; without a marker
  // midnight stays 0.
  EXPECT_EQ(FormatDayTime("h AM/PM", At(0), locale), "12 AM");
  EXPECT_EQ(FormatDayTime("h AM/PM", At(12), locale), "12 PM");
  EXPECT_EQ(FormatDayTime("h AM/PM", At(23), locale), "11 PM");
  EXPECT_EQ(FormatDayTime("h", At(0), locale), "0");
}

TEST(DayFormat, TextQuotesAndSeparators) {
  ExpectFormats(Afternoon(), TestLocale(),
                {
                    {"'yyyy' yyyy", "yyyy 2023"},
                    {"\"hh:mm\" hh", "hh:mm 14"},
                    {"yyyy 'rest", "2023 rest"},  // unterminated: to the end
                    {"yyyy年mm月dd日", "2023年09月03日"},
                    {"[yyyy] #", "[2023] #"},
                    {"b q", "b q"},  // letters that are no token
                    {"", ""},
                });
  // An empty separator removes the slash or colon from the output; the pattern's own character
  // does not come through.
  DayLocale bare = TestLocale();
  bare.dateSeparator.clear();
  bare.timeSeparator.clear();
  ExpectFormats(Afternoon(), bare, {{"yyyy/mm/dd hh:nn", "20230903 1405"}});
}

// The token c leaves out the time only if all four time fields are zero. Two milliseconds bring it
// back, even though it then reads 00.00.00.
TEST(DayFormat, ShortDateAloneAtMidnight) {
  const DayLocale locale = TestLocale();
  EXPECT_EQ(FormatDayTime("c", At(0, 0, 0, 0), locale), "2023-09-03");
  EXPECT_EQ(FormatDayTime("c", At(0, 0, 0, 2), locale), "2023-09-03 00.00.00");
  EXPECT_EQ(FormatDayTime("c", At(0, 0, 2, 0), locale), "2023-09-03 00.00.02");
}

TEST(DayFormat, BuiltInPatterns) {
  const DayLocale locale = TestLocale();
  EXPECT_EQ(FormatDayTime(kDefaultDayFormat1, Afternoon(), locale), "2023-09-03 14.05.08");
  EXPECT_EQ(FormatDayTime(kDefaultDayFormat2, Afternoon(), locale), "2023-09-03 PM 02.05.08");
  EXPECT_EQ(FormatDayTime(kDefaultDayFormat3, Afternoon(), locale), "23-09-03 14.05.08");
  EXPECT_EQ(FormatDayTime(kDefaultDayFormat, Afternoon(), EnglishDayLocale()),
            "9/3/2023 2:05:08 PM");
}

TEST(DayFormat, LocaleFormatsThatNameEachOtherEnd) {
  // Each format leads back to the token that expands it, which would recurse without end if
  // nothing stopped it. Text after such a token must still be formatted, as |23 shows.
  DayLocale locale = TestLocale();
  locale.shortDateFormat = "c";
  locale.longTimeFormat = "tt";
  locale.longDateFormat = "dddddd";
  EXPECT_EQ(FormatDayTime("c", Afternoon(), locale), "  ");  // one space per nesting level
  EXPECT_EQ(FormatDayTime("dddddd|yy", Afternoon(), locale), "|23");
}

// TZ belongs to the whole process, so its value is saved when the fixture is built, before a test
// calls Use, and TearDown puts it back or unsets it. The tzset calls make the C library read the
// change.
class LocalTimeZone : public ::testing::Test {
 protected:
  void Use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_ =
      getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

TEST_F(LocalTimeZone, NanosecondsShowInLocalTime) {
  const int64_t ns = 1693749908'042'000'000;  // 2023-09-03 14:05:08.042 UTC
  const DayLocale locale = TestLocale();
  Use("UTC");
  EXPECT_EQ(FormatDayTime("yyyy/mm/dd hh:nn:ss.zzz dddd", ns, locale),
            "2023-09-03 14.05.08.042 Sunday");
  // POSIX zone strings count hours west of Greenwich, so JST-9 is nine hours ahead of UTC and
  // 14:05 becomes 23:05.
  Use("JST-9");
  EXPECT_EQ(FormatDayTime("yyyy/mm/dd hh:nn:ss dddd", ns, locale), "2023-09-03 23.05.08 Sunday");
  Use("UTC");
  // One nanosecond before 1970 must round down to the last millisecond of the day before; division
  // that truncates towards zero would show 1970-01-01.
  EXPECT_EQ(FormatDayTime("yyyy/mm/dd hh:nn:ss.zzz dddd", int64_t{-1}, locale),
            "1969-12-31 23.59.59.999 Wednesday");
}

}  // namespace
}  // namespace hopp

namespace hopp {
namespace {

// Patterns come from the settings file; none may fault or run away.
TEST(DayFormat, AnyPatternFormats) {
  std::mt19937 random(11);
  const std::string alphabet = "yYmMdDhHnNsSzZcCtTaApP/:'\" \xe5\xb9\xb4x";
  DayLocale locale = TestLocale();
  locale.shortDateFormat = "c ddddd";  // formats that name each other
  locale.longTimeFormat = "tt c";
  for (int round = 0; round < 2000; ++round) {
    std::string pattern;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) pattern += alphabet[random() % alphabet.size()];
    const std::string shown = FormatDayTime(pattern, Afternoon(), locale);
    // The bound grows with the pattern, so formats that name each other cannot multiply the output
    // freely. For an empty pattern it is 1, which demands empty output.
    EXPECT_LT(shown.size(), 64 * pattern.size() + 1) << pattern;
  }
}

}  // namespace
}  // namespace hopp
