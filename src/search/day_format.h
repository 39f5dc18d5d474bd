#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hopp {

// The locale's texts and formats that a date pattern refers to. The four formats are patterns
// of the same language (so "/" and ":" in them become the separators below).
struct DayLocale {
  std::array<std::string, 12> monthNames;       // January first
  std::array<std::string, 12> shortMonthNames;  // "Jan" ...
  std::array<std::string, 7> dayNames;          // Sunday first
  std::array<std::string, 7> shortDayNames;
  std::string shortDateFormat;  // "ddddd", and the date part of "c"
  std::string longDateFormat;   // "dddddd"
  std::string shortTimeFormat;  // "t"
  std::string longTimeFormat;   // "tt", and the time part of "c"
  std::string dateSeparator;    // "/"; may be empty
  std::string timeSeparator;    // ":"; may be empty
  std::string timeAm;           // "AMPM" before noon
  std::string timePm;           // "AMPM" from noon on
};

// English names with US formats: the fallback when the platform supplies no locale.
DayLocale EnglishDayLocale();

// A broken-down local time.
struct DayTime {
  int year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 4;  // 0 Sunday to 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// `ns` nanoseconds since the epoch in the process's local time zone.
DayTime LocalDayTime(int64_t ns);

// Formats with the DayFormat pattern language: letters are case-insensitive, a run of one
// letter is one token, quoted text is copied without its quotes and any other character is
// copied unchanged.
std::string FormatDayTime(std::string_view pattern, const DayTime& time, const DayLocale& locale);
std::string FormatDayTime(std::string_view pattern, int64_t ns, const DayLocale& locale);

// The DayFormat setting's default: the short date, then the long time unless it is midnight.
inline constexpr std::string_view kDefaultDayFormat = "c";

// The built-in patterns offered by the options dialog (language slots DefaultDayFormat1..3).
inline constexpr std::string_view kDefaultDayFormat1 = "yyyy/mm/dd hh:mm:ss";
inline constexpr std::string_view kDefaultDayFormat2 = "yyyy/mm/dd AM/PM hh:mm:ss";
inline constexpr std::string_view kDefaultDayFormat3 = "yy/mm/dd hh:mm:ss";

}  // namespace hopp
