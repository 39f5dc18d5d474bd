// DayFormat comes from the settings file and a language file's DefaultDayFormat slots, at any
// length. Any pattern, long ones above all, must
// format without a fault and to a text that grows with the pattern, not beyond.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "search/day_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  if (size < 2) return 0;
  DayTime time;
  time.year = 1900 + data[0] * 2;
  time.month = 1 + data[0] % 12;
  time.day = 1 + data[1] % 31;
  time.weekday = data[1] % 7;
  time.hour = data[0] % 24;
  time.minute = data[1] % 60;
  time.second = (data[0] + data[1]) % 60;
  time.millisecond = data[1] * 3;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  // Always longer than 64 bytes: the pattern repeated as often as needed.
  std::string pattern(bytes);
  while (!bytes.empty() && pattern.size() <= 64) pattern += bytes;
  const std::string out = FormatDayTime(pattern, time, EnglishDayLocale());
  FuzzCheck(out.size() <= 64 * (pattern.size() + 1));
  return 0;
}
