/*
 * Turns ICU's names and date patterns for a locale into a DayLocale. Each pattern is split into
 * field runs and literal texts; fields are then mapped to DayFormat tokens and literals to
 * separators or quoted text. The separators are not asked of ICU but read out of the short date
 * and medium time patterns, so they must be known before any pattern is translated. English values
 * are filled in first and stay wherever ICU gives nothing. The environment variables only choose
 * which locale name goes through this path.
 */
#include "search/day_format_locale.h"

#include <stdlib.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>
#include <vector>

namespace hopp {
namespace {

// A pattern as a list of fields (a run of one ASCII letter) and literal texts.
struct Piece {
  char letter = 0;  // 0 for literal text
  size_t count = 0;
  std::string text;
};

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Joins neighbouring literals into one piece, so ". " between two fields is a single text that can
// be compared whole with a separator. It also puts the bytes of a UTF-8 character, which arrive
// one at a time, back together.
void AppendLiteral(std::vector<Piece>& pieces, std::string_view text) {
  if (pieces.empty() || pieces.back().letter != 0) pieces.push_back({});
  pieces.back().text += text;
}

std::vector<Piece> SplitIcuPattern(std::string_view pattern) {
  std::vector<Piece> pieces;
  for (size_t pos = 0; pos < pattern.size();) {
    const char c = pattern[pos];
    if (c == '\'') {
      if (pos + 1 < pattern.size() && pattern[pos + 1] == '\'') {  // '' is a quote
        AppendLiteral(pieces, "'");
        pos += 2;
        continue;
      }
      // A quote that is never closed takes the rest of the pattern as text; pos then lands past
      // the end and the outer loop stops.
      size_t close = pos + 1;
      std::string quoted;
      while (close < pattern.size()) {
        if (pattern[close] == '\'' && close + 1 < pattern.size() && pattern[close + 1] == '\'') {
          quoted += '\'';
          close += 2;
        } else if (pattern[close] == '\'') {
          break;
        } else {
          quoted += pattern[close++];
        }
      }
      AppendLiteral(pieces, quoted);
      pos = close + 1;
    } else if (IsAsciiLetter(c)) {
      size_t end = pos;
      while (end < pattern.size() && pattern[end] == c) ++end;
      pieces.push_back({c, end - pos, {}});
      pos = end;
    } else {
      AppendLiteral(pieces, pattern.substr(pos, 1));
      ++pos;
    }
  }
  return pieces;
}

// The DayFormat tokens for one ICU field; empty when the language has none.
std::string TokenFor(char letter, size_t count) {
  auto pick = [count](std::string_view one, std::string_view two) {
    return std::string(count == 1 ? one : two);
  };
  switch (letter) {
    case 'y':
    case 'u':
    case 'Y':
      // Only a count of two gives the short year: "y" and "yyyy" both become "yyyy".
      return count == 2 ? "yy" : "yyyy";
    case 'M':
    case 'L':
      // Capped at four letters, so a narrow month "MMMMM" becomes the full name "mmmm".
      return std::string(std::min<size_t>(count, 4), 'm');
    case 'd':
      return pick("d", "dd");
    case 'E':
      return count == 4 ? "dddd" : "ddd";
    case 'c':
    case 'e':
      // With one or two letters these fields are weekday numbers, which have no token here, so
      // they are dropped.
      return count < 3 ? "" : count == 4 ? "dddd" : "ddd";
    case 'h':
    case 'H':
    case 'k':
    case 'K':
      return pick("h", "hh");
    case 'm':
      // Minutes become "n" because "m" is already the month token: "mm" gives "nn", while "MM"
      // gives "mm".
      return pick("n", "nn");
    case 's':
      return pick("s", "ss");
    case 'S':
      return pick("z", "zzz");
    case 'a':
    case 'b':
    case 'B':
      return "ampm";
    default:
      return {};
  }
}

bool NeedsQuotes(char c) {
  return IsAsciiLetter(c) || c == '/' || c == ':' || c == '\'';
}

// Literal text, quoted where the DayFormat language would read it as a token.
std::string QuoteLiteral(std::string_view text) {
  // A double quote cannot stand inside a double-quoted run, so it gets single quotes of its own.
  // Other characters that need quoting are wrapped a run at a time, and spaces stay outside: " de
  // " becomes a space, "de" in double quotes, and a space.
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == '"') {
      out += "'\"'";
      ++pos;
    } else if (NeedsQuotes(text[pos])) {
      size_t end = pos;
      while (end < text.size() && NeedsQuotes(text[end])) ++end;
      out += '"';
      out += text.substr(pos, end - pos);
      out += '"';
      pos = end;
    } else {
      out += text[pos++];
    }
  }
  return out;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Comparing the last character written is enough, since quoted text ends in a quote mark and never
// matches a letter. For example "dE" gives d, empty quotes, ddd instead of dddd, which would be
// the day name alone.
void AppendToken(std::string& out, const std::string& token) {
  // Two adjacent tokens of one letter would merge into one run: part them with empty quotes.
  if (!out.empty() && !token.empty() && Lower(out.back()) == Lower(token.front())) out += "\"\"";
  out += token;
}

// Leaving out a field at either end strands the space beside it: "HH:mm:ss z" loses its zone and
// would otherwise end in a space.
std::string Trim(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The first literal text that stands between two fields of `fields` ("yMd" for dates).
std::string SeparatorBetween(std::string_view icuPattern, std::string_view fields) {
  const std::vector<Piece> pieces = SplitIcuPattern(icuPattern);
  auto isField = [fields](const Piece& piece) {
    return piece.letter != 0 && fields.find(piece.letter) != std::string_view::npos;
  };
  // The first and last pieces are skipped because a separator needs a neighbour on both sides. In
  // "dd.MM.yy" the piece at index 1 is "." between d and M, so "." is returned.
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    if (pieces[i].letter == 0 && isField(pieces[i - 1]) && isField(pieces[i + 1])) {
      return pieces[i].text;
    }
  }
  return {};
}

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Copies from source[first] on and stops at whichever array ends sooner; names without a source
// keep their previous value.
template <size_t N>
void CopyNames(std::array<std::string, N>& names, const icu::UnicodeString* source, int32_t count,
               int32_t first) {
  for (size_t i = 0; i < N && first + static_cast<int32_t>(i) < count; ++i) {
    names[i] = Utf8(source[first + i]);
  }
}

// A null format, or one that is not a SimpleDateFormat, gives an empty pattern, which IcuDayLocale
// checks for.
std::string IcuPattern(icu::DateFormat* format) {
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format);
  if (simple == nullptr) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return Utf8(pattern);
}

std::string DatePattern(icu::DateFormat::EStyle style, const icu::Locale& locale) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, locale));
  return IcuPattern(format.get());
}

std::string TimePattern(icu::DateFormat::EStyle style, const icu::Locale& locale) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(style, locale));
  return IcuPattern(format.get());
}

// On failure the names already in dayLocale are left as they are.
void CopyNames(DayLocale& dayLocale, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return;
  int32_t count = 0;
  const icu::UnicodeString* names = symbols.getMonths(count);
  CopyNames(dayLocale.monthNames, names, count, 0);
  names = symbols.getShortMonths(count);
  CopyNames(dayLocale.shortMonthNames, names, count, 0);
  names = symbols.getWeekdays(count);  // index 1 is Sunday
  CopyNames(dayLocale.dayNames, names, count, 1);
  names = symbols.getShortWeekdays(count);
  CopyNames(dayLocale.shortDayNames, names, count, 1);
  names = symbols.getAmPmStrings(count);
  if (count >= 2) {
    dayLocale.timeAm = Utf8(names[0]);
    dayLocale.timePm = Utf8(names[1]);
  }
}

}  // namespace

// A literal must equal the separator as a whole. With ":" as the time separator, "h:mm:ss a"
// becomes "h:nn:ss ampm"; with no separator passed, the colons would come out quoted.
std::string DayFormatFromIcuPattern(std::string_view icuPattern, std::string_view dateSeparator,
                                    std::string_view timeSeparator) {
  std::string out;
  for (const Piece& piece : SplitIcuPattern(icuPattern)) {
    if (piece.letter != 0)
      AppendToken(out, TokenFor(piece.letter, piece.count));
    else if (!dateSeparator.empty() && piece.text == dateSeparator)
      out += '/';
    else if (!timeSeparator.empty() && piece.text == timeSeparator)
      out += ':';
    else
      out += QuoteLiteral(piece.text);
  }
  return Trim(out);
}

DayLocale IcuDayLocale(const std::string& localeName) {
  const icu::Locale locale(localeName.c_str());
  DayLocale dayLocale = EnglishDayLocale();
  CopyNames(dayLocale, locale);
  const std::string shortDate = DatePattern(icu::DateFormat::kShort, locale);
  const std::string longDate = DatePattern(icu::DateFormat::kLong, locale);
  const std::string shortTime = TimePattern(icu::DateFormat::kShort, locale);
  const std::string longTime = TimePattern(icu::DateFormat::kMedium, locale);
  // Returning here keeps the English formats and separators together, though the names may already
  // be the locale's.
  if (shortDate.empty() || longTime.empty()) return dayLocale;
  dayLocale.dateSeparator = SeparatorBetween(shortDate, "yuYMLd");
  dayLocale.timeSeparator = SeparatorBetween(longTime, "hHkKms");
  // Dates are given only the date separator and times only the time separator, so a colon inside a
  // date stays literal text.
  auto date = [&dayLocale](const std::string& pattern) {
    return DayFormatFromIcuPattern(pattern, dayLocale.dateSeparator, {});
  };
  auto time = [&dayLocale](const std::string& pattern) {
    return DayFormatFromIcuPattern(pattern, {}, dayLocale.timeSeparator);
  };
  dayLocale.shortDateFormat = date(shortDate);
  dayLocale.longDateFormat = date(longDate);
  dayLocale.shortTimeFormat = time(shortTime);
  dayLocale.longTimeFormat = time(longTime);
  return dayLocale;
}

DayLocale EnvironmentDayLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = getenv(variable);
    // A variable set to nothing counts as unset, and the next one is tried.
    if (value == nullptr || *value == '\0') continue;
    std::string name(value);
    // Cuts off the encoding and modifier: "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8" becomes
    // "C", which the next test catches.
    name = name.substr(0, name.find_first_of(".@"));
    // Ends the search rather than moving on, so LC_ALL=C gives English even when LANG names
    // another locale.
    if (name == "C" || name == "POSIX") break;
    return IcuDayLocale(name);
  }
  return EnglishDayLocale();
}

}  // namespace hopp
