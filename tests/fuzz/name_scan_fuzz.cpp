// Query words are typed by the user and names come from any disk: the scan over NUL-separated
// names, with A-Z folded, must find what a plain folded search finds, for any bytes, at any
// place around its 16- and 32-byte blocks. The first byte sets the needle's length.
#include <cstdint>
#include <string>

#include "base/text_case.h"
#include "fuzz/fuzz_check.h"
#include "search/substring_find.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t n = 1 + data[0] % 12;
  if (size < 1 + n) return 0;
  const std::string needle(reinterpret_cast<const char*>(data + 1), n);
  const std::string names(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);
  if (needle.find('\0') != std::string::npos) return 0;

  std::string folded = names;
  for (char& c : folded) c = hopp::AsciiLower(c);
  const size_t expected = folded.find(needle);
  const hopp::NameMatch match =
      hopp::FindInNames(names.data(), names.data() + names.size(), needle);
  FuzzCheck(match.at ? static_cast<size_t>(match.at - names.data()) == expected
                     : expected == std::string::npos);
  if (!match.at) return 0;
  size_t nuls = 0, start = 0;
  for (size_t i = 0; i < expected; ++i) {
    if (names[i] != '\0') continue;
    ++nuls;
    start = i + 1;
  }
  FuzzCheck(match.namesBefore == nuls);
  FuzzCheck(match.nameStart == names.data() + start);
  return 0;
}
