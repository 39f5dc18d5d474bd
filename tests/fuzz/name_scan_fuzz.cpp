// Query words are typed by the user and names come from any disk: the scan over NUL-terminated
// names, with A-Z folded and the part after a name's "/" left out, must find what a plain
// search of each name finds, for any bytes, at any place around its 16- and 32-byte blocks.
// The first byte sets the needle's length and whether the whole name must equal it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text_case.h"
#include "fuzz/fuzz_check.h"
#include "search/name_scan_simd.h"

constexpr uint32_t kFirst = 1000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t n = 1 + data[0] % 12;
  const bool whole = data[0] >= 128;
  if (size < 1 + n) return 0;
  const std::string needle(reinterpret_cast<const char*>(data + 1), n);
  std::string names(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);
  if (names.empty() || names.back() != '\0') names.push_back('\0');

  // A name holds at most one "/": later ones become "_".
  std::vector<uint32_t> expected;
  uint32_t namesSeen = 0;
  size_t start = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] != '\0') continue;
    std::string name = names.substr(start, i - start);
    const size_t cut = name.find('/');
    for (size_t j = cut + 1; cut != std::string::npos && j < name.size(); ++j)
      if (name[j] == '/') names[start + j] = name[j] = '_';
    std::string part = name.substr(0, cut);
    for (char& c : part) c = hopp::AsciiLower(c);
    const bool plain = needle.find_first_of(std::string("\0/", 2)) == std::string::npos &&
                       needle.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
    if (plain && (whole ? part == needle : part.find(needle) != std::string::npos))
      expected.push_back(kFirst + namesSeen);
    ++namesSeen;
    start = i + 1;
  }
  for (const auto lanes :
       {hopp::ScanLanes::kBest, hopp::ScanLanes::kSse2, hopp::ScanLanes::kBytes}) {
    std::vector<uint32_t> found{7};  // appended to, not replaced
    hopp::AppendMatchingNames(names.data(), names.data() + names.size(), {needle, '/', whole},
                              kFirst, found, lanes);
    FuzzCheck(found.size() == expected.size() + 1 && found[0] == 7 &&
              std::equal(expected.begin(), expected.end(), found.begin() + 1));
  }
  return 0;
}
