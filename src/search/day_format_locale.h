#pragma once
#include <string>
#include <string_view>

#include "search/day_format.h"

namespace hopp {

// The names and formats of an ICU locale ("de_DE", "ja"), its patterns rewritten into the
// DayFormat pattern language: short date, long date, short time and medium time (with
// seconds) as the long time.
DayLocale IcuDayLocale(const std::string& localeName);

// The locale of the environment (LC_ALL, LC_TIME, LANG); English for C and POSIX.
DayLocale EnvironmentDayLocale();

// An ICU date-time pattern ("dd.MM.yy", "h:mm:ss a") in the DayFormat language. Literal text
// equal to `dateSeparator` or `timeSeparator` becomes "/" or ":"; fields the language has no
// token for (era, zone ...) are left out.
std::string DayFormatFromIcuPattern(std::string_view icuPattern, std::string_view dateSeparator,
                                    std::string_view timeSeparator);

}  // namespace hopp
