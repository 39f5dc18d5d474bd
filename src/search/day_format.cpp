#include "search/day_format.h"

#include <time.h>

#include <cstdio>
#include <vector>

namespace hopp {
namespace {

enum class TokenKind {
  kText,        // copied as it stands
  kLetters,     // a run of one letter
  kAmPm,        // "AM/PM" in the case written
  kAP,          // "A/P" in the case written
  kLocaleAmPm,  // "AMPM": the locale's texts
  kDateSeparator,
  kTimeSeparator,
};

struct Token {
  TokenKind kind;
  std::string_view text;  // the pattern's characters (quotes removed for quoted text)
  char letter = 0;        // upper case, for kLetters
  size_t count = 0;       // run length, for kLetters
};

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Upper(text[pos + i]) != word[i]) return false;
  }
  return true;
}

void AppendText(std::vector<Token>& tokens, std::string_view text) {
  if (!tokens.empty() && tokens.back().kind == TokenKind::kText &&
      tokens.back().text.data() + tokens.back().text.size() == text.data()) {
    tokens.back().text = {tokens.back().text.data(), tokens.back().text.size() + text.size()};
    return;
  }
  tokens.push_back({TokenKind::kText, text});
}

// One token starting with 'a' or 'A' at `pos`; returns its length.
size_t ReadAmPm(std::string_view pattern, size_t pos, std::vector<Token>& tokens) {
  if (StartsWithNoCase(pattern, pos, "AM/PM")) {
    tokens.push_back({TokenKind::kAmPm, pattern.substr(pos, 5), 'A'});
    return 5;
  }
  if (StartsWithNoCase(pattern, pos, "A/P")) {
    tokens.push_back({TokenKind::kAP, pattern.substr(pos, 3), 'A'});
    return 3;
  }
  if (StartsWithNoCase(pattern, pos, "AMPM")) {
    tokens.push_back({TokenKind::kLocaleAmPm, pattern.substr(pos, 4), 'A'});
    return 4;
  }
  tokens.push_back({TokenKind::kLetters, pattern.substr(pos, 1), 'A', 1});
  return 1;
}

std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  size_t pos = 0;
  while (pos < pattern.size()) {
    const char c = pattern[pos];
    if (c == '"' || c == '\'') {
      size_t close = pattern.find(c, pos + 1);
      if (close == std::string_view::npos) close = pattern.size();  // unterminated: to the end
      tokens.push_back({TokenKind::kText, pattern.substr(pos + 1, close - pos - 1)});
      pos = close + 1;
    } else if (c == '/') {
      tokens.push_back({TokenKind::kDateSeparator, pattern.substr(pos, 1)});
      ++pos;
    } else if (c == ':') {
      tokens.push_back({TokenKind::kTimeSeparator, pattern.substr(pos, 1)});
      ++pos;
    } else if (Upper(c) == 'A') {
      pos += ReadAmPm(pattern, pos, tokens);
    } else if (IsLetter(c)) {
      size_t end = pos + 1;
      while (end < pattern.size() && Upper(pattern[end]) == Upper(c)) ++end;
      tokens.push_back({TokenKind::kLetters, pattern.substr(pos, end - pos), Upper(c), end - pos});
      pos = end;
    } else {
      AppendText(tokens, pattern.substr(pos, 1));
      ++pos;
    }
  }
  return tokens;
}

bool IsAmPmToken(const Token& token) {
  return token.kind == TokenKind::kAmPm || token.kind == TokenKind::kAP ||
         token.kind == TokenKind::kLocaleAmPm;
}

bool IsHourToken(const Token& token) {
  return token.kind == TokenKind::kLetters && token.letter == 'H';
}

// True when an AM/PM token follows the hour token at `index` before the next hour token.
bool AmPmFollows(const std::vector<Token>& tokens, size_t index) {
  for (size_t i = index + 1; i < tokens.size() && !IsHourToken(tokens[i]); ++i) {
    if (IsAmPmToken(tokens[i])) return true;
  }
  return false;
}

void AppendNumber(std::string& out, int value, size_t min_digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*d", static_cast<int>(min_digits), value);
  out += buffer;
}

// Locale formats may name each other ("c" in a short date format); nesting stops here.
constexpr int kMaxNesting = 2;

class Formatter {
 public:
  Formatter(const DayTime& time, const DayLocale& locale) : time_(time), locale_(locale) {}

  void Append(std::string& out, std::string_view pattern, int nesting) {
    if (nesting >= kMaxNesting) return;
    const std::vector<Token> tokens = Tokenize(pattern);
    bool twelve_hour = false;  // an AM/PM token was met earlier in this pattern
    char last_letter = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& token = tokens[i];
      switch (token.kind) {
        case TokenKind::kText:
          out += token.text;
          break;
        case TokenKind::kDateSeparator:
          out += locale_.date_separator;
          break;
        case TokenKind::kTimeSeparator:
          out += locale_.time_separator;
          break;
        case TokenKind::kAmPm:
          out += time_.hour >= 12 ? token.text.substr(3, 2) : token.text.substr(0, 2);
          break;
        case TokenKind::kAP:
          out += time_.hour >= 12 ? token.text.substr(2, 1) : token.text.substr(0, 1);
          break;
        case TokenKind::kLocaleAmPm:
          out += time_.hour >= 12 ? locale_.time_pm : locale_.time_am;
          break;
        case TokenKind::kLetters:
          if (token.letter == 'H') twelve_hour = twelve_hour || AmPmFollows(tokens, i);
          last_letter = AppendLetters(out, token, last_letter, twelve_hour, nesting);
          continue;
      }
      if (IsAmPmToken(token)) {
        twelve_hour = true;
        last_letter = 'A';
      }
    }
  }

 private:
  // Returns the letter this token counts as for the minute-after-hour rule.
  char AppendLetters(std::string& out, const Token& token, char last_letter, bool twelve_hour,
                     int nesting) {
    const size_t count = token.count;
    switch (token.letter) {
      case 'Y':
        if (count <= 2)
          AppendNumber(out, time_.year % 100, 2);
        else
          AppendNumber(out, time_.year, 4);
        break;
      case 'M':
        if (last_letter == 'H' && count <= 2) {
          AppendNumber(out, time_.minute, count);
          return 'N';
        }
        AppendMonth(out, count);
        break;
      case 'D':
        AppendDay(out, count, nesting);
        break;
      case 'H':
        AppendNumber(out, twelve_hour ? TwelveHour() : time_.hour, std::min<size_t>(count, 2));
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
        Append(out, locale_.short_date_format, nesting + 1);
        if (!IsMidnight()) {
          out += ' ';
          Append(out, locale_.long_time_format, nesting + 1);
        }
        break;
      case 'T':
        Append(out, count == 1 ? locale_.short_time_format : locale_.long_time_format, nesting + 1);
        break;
      default:
        out += token.text;
    }
    return token.letter;
  }

  void AppendMonth(std::string& out, size_t count) {
    const size_t index = static_cast<size_t>(time_.month - 1) % 12;
    if (count <= 2)
      AppendNumber(out, time_.month, count);
    else if (count == 3)
      out += locale_.short_month_names[index];
    else
      out += locale_.month_names[index];
  }

  void AppendDay(std::string& out, size_t count, int nesting) {
    const size_t weekday = static_cast<size_t>(time_.weekday) % 7;
    if (count <= 2)
      AppendNumber(out, time_.day, count);
    else if (count == 3)
      out += locale_.short_day_names[weekday];
    else if (count == 4)
      out += locale_.day_names[weekday];
    else if (count == 5)
      Append(out, locale_.short_date_format, nesting + 1);
    else
      Append(out, locale_.long_date_format, nesting + 1);
  }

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

DayLocale EnglishDayLocale() {
  DayLocale locale;
  locale.month_names = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
  locale.short_month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  locale.day_names = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  locale.short_day_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  locale.short_date_format = "m/d/yyyy";
  locale.long_date_format = "dddd, mmmm d, yyyy";
  locale.short_time_format = "h:nn AMPM";
  locale.long_time_format = "h:nn:ss AMPM";
  locale.date_separator = "/";
  locale.time_separator = ":";
  locale.time_am = "AM";
  locale.time_pm = "PM";
  return locale;
}

DayTime LocalDayTime(int64_t ns) {
  int64_t seconds = ns / 1'000'000'000;
  int64_t rest = ns % 1'000'000'000;
  if (rest < 0) {  // floor, so that times before the epoch keep their true second
    rest += 1'000'000'000;
    --seconds;
  }
  const time_t when = static_cast<time_t>(seconds);
  struct tm local {};
  DayTime time;
  if (localtime_r(&when, &local) == nullptr) return time;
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
  Formatter(time, locale).Append(out, pattern, 0);
  return out;
}

std::string FormatDayTime(std::string_view pattern, int64_t ns, const DayLocale& locale) {
  return FormatDayTime(pattern, LocalDayTime(ns), locale);
}

}  // namespace hopp
