// Query texts and file masks are typed by the user or come from the command line: splitting,
// lowering and mask matching must take any bytes.
#include <cstdint>
#include <string>

#include "search/day_format.h"
#include "search/query.h"
#include "shell/shell_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hopp::QueryWords(text);
  const size_t half = size / 2;
  hopp::MatchFileMask(text.substr(0, half), text.substr(half));
  hopp::FormatDayTime(text.substr(0, 64), int64_t{1'700'000'000} * 1'000'000'000,
                      hopp::EnglishDayLocale());
  return 0;
}
