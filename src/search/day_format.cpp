/*
 * Formats a time by a pattern of letter codes, quoted texts and separators. Tokenize splits the
 * pattern, then Formatter walks the tokens in order and appends to one output string. It carries
 * two pieces of context along: whether hours run on a 12-hour clock, and which code came last,
 * since that decides if M means month or minute. Codes that stand for a whole locale format run
 * Append again on that format, with a depth limit. LocalDayTime turns nanoseconds since the epoch
 * into the broken-down local time the formatter reads.
 */
#include "search/day_format.h"

#include <time.h>

#include <cstdio>
#include <vector>

namespace hopp {
namespace {

enum class TokenKind {
  Text,        // copied as it stands
  Letters,     // a run of one letter
  AmPm,        // "AM/PM" in the case written
  AP,          // "A/P" in the case written
  LocaleAmPm,  // "AMPM": the locale's texts
  DateSeparator,
  TimeSeparator,
};

// `text` points into the pattern and copies nothing, so the pattern must outlive its tokens.
struct Token {
  TokenKind kind;
  std::string_view text;  // the pattern's characters (quotes removed for quoted text)
  char letter = 0;        // upper case, for Letters
  size_t count = 0;       // run length, for Letters
};

// Changes ASCII letters only, so the bytes of multi-byte characters pass through untouched.
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `word` must be in upper case, and `pos` must not exceed the text's length, or the subtraction
// would wrap around.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Upper(text[pos + i]) != word[i]) return false;
  }
  return true;
}

void AppendText(std::vector<Token>& tokens, std::string_view text) {
  // Joins characters that lie next to each other in the pattern, so " - " becomes one token. Text
  // after a quoted part stays separate, because the closing quote lies between them.
  if (!tokens.empty() && tokens.back().kind == TokenKind::Text &&
      tokens.back().text.data() + tokens.back().text.size() == text.data()) {
    tokens.back().text = {tokens.back().text.data(), tokens.back().text.size() + text.size()};
    return;
  }
  tokens.push_back({TokenKind::Text, text});
}

// One token starting with 'a' or 'A' at `pos`; returns its length.
size_t ReadAmPm(std::string_view pattern, size_t pos, std::vector<Token>& tokens) {
  if (StartsWithNoCase(pattern, pos, "AM/PM")) {
    tokens.push_back({TokenKind::AmPm, pattern.substr(pos, 5), 'A'});
    return 5;
  }
  if (StartsWithNoCase(pattern, pos, "A/P")) {
    tokens.push_back({TokenKind::AP, pattern.substr(pos, 3), 'A'});
    return 3;
  }
  if (StartsWithNoCase(pattern, pos, "AMPM")) {
    tokens.push_back({TokenKind::LocaleAmPm, pattern.substr(pos, 4), 'A'});
    return 4;
  }
  // A lone A is no code and is later printed as written. Each one becomes its own token, so "aaa"
  // gives three.
  tokens.push_back({TokenKind::Letters, pattern.substr(pos, 1), 'A', 1});
  return 1;
}

std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  size_t pos = 0;
  while (pos < pattern.size()) {
    const char c = pattern[pos];
    if (c == '"' || c == '\'') {
      // Only the same quote character closes the text, so an apostrophe may stand inside double
      // quotes.
      size_t close = pattern.find(c, pos + 1);
      if (close == std::string_view::npos) close = pattern.size();  // unterminated: to the end
      tokens.push_back({TokenKind::Text, pattern.substr(pos + 1, close - pos - 1)});
      // For unterminated text this is one past the pattern's length, which ends the loop.
      pos = close + 1;
    } else if (c == '/') {
      tokens.push_back({TokenKind::DateSeparator, pattern.substr(pos, 1)});
      ++pos;
    } else if (c == ':') {
      tokens.push_back({TokenKind::TimeSeparator, pattern.substr(pos, 1)});
      ++pos;
    } else if (Upper(c) == 'A') {
      pos += ReadAmPm(pattern, pos, tokens);
    } else if (IsLetter(c)) {
      // A run ignores case: "Mm" is one token of length 2.
      size_t end = pos + 1;
      while (end < pattern.size() && Upper(pattern[end]) == Upper(c)) ++end;
      tokens.push_back({TokenKind::Letters, pattern.substr(pos, end - pos), Upper(c), end - pos});
      pos = end;
    } else {
      AppendText(tokens, pattern.substr(pos, 1));
      ++pos;
    }
  }
  return tokens;
}

bool IsAmPmToken(const Token& token) {
  return token.kind == TokenKind::AmPm || token.kind == TokenKind::AP ||
         token.kind == TokenKind::LocaleAmPm;
}

bool IsHourToken(const Token& token) {
  return token.kind == TokenKind::Letters && token.letter == 'H';
}

// True when an AM/PM token follows the hour token at `index` before the next hour token.
bool AmPmFollows(const std::vector<Token>& tokens, size_t index) {
  for (size_t i = index + 1; i < tokens.size() && !IsHourToken(tokens[i]); ++i) {
    if (IsAmPmToken(tokens[i])) return true;
  }
  return false;
}

// `minDigits` pads with zeros but never shortens: 5 with two digits gives 05, and 2024 with two
// digits stays 2024.
void AppendNumber(std::string& out, int value, size_t minDigits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*d", static_cast<int>(minDigits), value);
  out += buffer;
}

// Locale formats may name each other ("c" in a short date format); nesting stops here.
constexpr int kMaxNesting = 2;

// Holds references only, so the time and the locale must outlive the formatter.
class Formatter {
 public:
  Formatter(const DayTime& time, const DayLocale& locale) : time_(time), locale_(locale) {}

  void Append(std::string& out, std::string_view pattern, int nesting) {
    // The caller's pattern is level 0 and a locale format named in it is level 1. A format named
    // in that one would be level 2 and adds nothing, so formats that name each other cannot
    // recurse without end.
    if (nesting >= kMaxNesting) return;
    const std::vector<Token> tokens = Tokenize(pattern);
    bool twelveHour = false;  // an AM/PM token was met earlier in this pattern
    char lastLetter = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& token = tokens[i];
      switch (token.kind) {
        case TokenKind::Text:
          out += token.text;
          break;
        case TokenKind::DateSeparator:
          out += locale_.dateSeparator;
          break;
        case TokenKind::TimeSeparator:
          out += locale_.timeSeparator;
          break;
        case TokenKind::AmPm:
          // Cuts the half out of the pattern itself, so "am/pm" gives "am" at hour 0 and "pm" at
          // hour 12, in the case written.
          out += time_.hour >= 12 ? token.text.substr(3, 2) : token.text.substr(0, 2);
          break;
        case TokenKind::AP:
          out += time_.hour >= 12 ? token.text.substr(2, 1) : token.text.substr(0, 1);
          break;
        case TokenKind::LocaleAmPm:
          out += time_.hour >= 12 ? locale_.timePm : locale_.timeAm;
          break;
        case TokenKind::Letters:
          // An hour code may stand before its AM/PM token, so it looks ahead. Once true, this
          // holds for the rest of the pattern: in "h h AM/PM" the first hour is 0 to 23 and the
          // second 1 to 12.
          if (token.letter == 'H') twelveHour = twelveHour || AmPmFollows(tokens, i);
          lastLetter = AppendLetters(out, token, lastLetter, twelveHour, nesting);
          continue;
      }
      if (IsAmPmToken(token)) {
        twelveHour = true;
        // An M after an AM/PM token is a month again, even if an hour came before it. Texts and
        // separators leave lastLetter alone, so in "h:mm" the M still follows the hour.
        lastLetter = 'A';
      }
    }
  }

 private:
  // Returns the letter this token counts as for the minute-after-hour rule.
  char AppendLetters(std::string& out, const Token& token, char lastLetter, bool twelveHour,
                     int nesting) {
    const size_t count = token.count;
    switch (token.letter) {
      case 'Y':
        // For the year 2024, one or two letters give 24, three or more give 2024.
        if (count <= 2)
          AppendNumber(out, time_.year % 100, 2);
        else
          AppendNumber(out, time_.year, 4);
        break;
      case 'M':
        if (lastLetter == 'H' && count <= 2) {
          AppendNumber(out, time_.minute, count);
          // Counting as a minute ends the rule after one use: in "h:m m" the first M is the
          // minute, the second the month.
          return 'N';
        }
        AppendMonth(out, count);
        break;
      case 'D':
        AppendDay(out, count, nesting);
        break;
      case 'H':
        // Longer runs count as two letters, so "hhh" prints 9 as 09.
        AppendNumber(out, twelveHour ? TwelveHour() : time_.hour, std::min<size_t>(count, 2));
        break;
      case 'N':
        AppendNumber(out, time_.minute, std::min<size_t>(count, 2));
        break;
      case 'S':
        AppendNumber(out, time_.second, std::min<size_t>(count, 2));
        break;
      case 'Z':
        AppendNumber(out, time_.millisecond, std::min<size_t>(count, 3));
        break;
      case 'C':
        // The nested call starts with its own clock and last letter, so the outer pattern does not
        // affect the locale's format.
        Append(out, locale_.shortDateFormat, nesting + 1);
        // At exactly midnight, milliseconds included, only the date is written.
        if (!IsMidnight()) {
          out += ' ';
          Append(out, locale_.longTimeFormat, nesting + 1);
        }
        break;
      case 'T':
        Append(out, count == 1 ? locale_.shortTimeFormat : locale_.longTimeFormat, nesting + 1);
        break;
      default:
        // Unknown letters are printed as written. They still count as the last letter, so in "h x
        // m" the M is a month.
        out += token.text;
    }
    return token.letter;
  }

  void AppendMonth(std::string& out, size_t count) {
    // Month 1 becomes index 0, and the remainder keeps the index between 0 and 11 whatever the
    // month holds.
    const size_t index = static_cast<size_t>(time_.month - 1) % 12;
    if (count <= 2)
      AppendNumber(out, time_.month, count);
    else if (count == 3)
      out += locale_.shortMonthNames[index];
    else
      out += locale_.monthNames[index];
  }

  // One or two letters give the day number, three or four the weekday's name, five the short date
  // format and more the long one.
  void AppendDay(std::string& out, size_t count, int nesting) {
    const size_t weekday = static_cast<size_t>(time_.weekday) % 7;
    if (count <= 2)
      AppendNumber(out, time_.day, count);
    else if (count == 3)
      out += locale_.shortDayNames[weekday];
    else if (count == 4)
      out += locale_.dayNames[weekday];
    else if (count == 5)
      Append(out, locale_.shortDateFormat, nesting + 1);
    else
      Append(out, locale_.longDateFormat, nesting + 1);
  }

  // Hours 0 and 12 both read 12, and 13 reads 1.
  int TwelveHour() const {
    const int hour = time_.hour % 12;
    return hour == 0 ? 12 : hour;
  }

  bool IsMidnight() const {
    return time_.hour == 0 && time_.minute == 0 && time_.second == 0 && time_.millisecond == 0;
  }

  const DayTime& time_;
  const DayLocale& locale_;
};

}  // namespace

// The names start at January and at Sunday, as AppendMonth and AppendDay index them. The time
// formats write minutes as "nn", which does not depend on a preceding hour.
DayLocale EnglishDayLocale() {
  DayLocale locale;
  locale.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                       "July",    "August",   "September", "October", "November", "December"};
  locale.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  locale.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  locale.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  locale.shortDateFormat = "m/d/yyyy";
  locale.longDateFormat = "dddd, mmmm d, yyyy";
  locale.shortTimeFormat = "h:nn AMPM";
  locale.longTimeFormat = "h:nn:ss AMPM";
  locale.dateSeparator = "/";
  locale.timeSeparator = ":";
  locale.timeAm = "AM";
  locale.timePm = "PM";
  return locale;
}

DayTime LocalDayTime(int64_t ns) {
  int64_t seconds = ns / 1'000'000'000;
  int64_t rest = ns % 1'000'000'000;
  // For -1 ns, division gives second 0 and rest -1; this turns them into second -1 and rest
  // 999,999,999, so the millisecond is 999.
  if (rest < 0) {  // floor, so that times before the epoch keep their true second
    rest += 1'000'000'000;
    --seconds;
  }
  const time_t when = static_cast<time_t>(seconds);
  struct tm local {};
  DayTime time;
  // A time that cannot be converted gives a default DayTime instead of an error.
  if (localtime_r(&when, &local) == nullptr) return time;
  // struct tm counts years from 1900 and months from 0; its weekday already starts at 0 for
  // Sunday.
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.weekday = local.tm_wday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.millisecond = static_cast<int>(rest / 1'000'000);
  return time;
}

std::string FormatDayTime(std::string_view pattern, const DayTime& time, const DayLocale& locale) {
  std::string out;
  // Starts at nesting level 0, which leaves one level for the locale's formats.
  Formatter(time, locale).Append(out, pattern, 0);
  return out;
}

std::string FormatDayTime(std::string_view pattern, int64_t ns, const DayLocale& locale) {
  return FormatDayTime(pattern, LocalDayTime(ns), locale);
}

}  // namespace hopp
