/*
 * Maps UTF-8 text to lower or upper case one code point at a time. The public functions share one
 * loop and differ in the pair of mappings they hand it: a plain function for ASCII bytes and an
 * ICU call for the rest.
 */
#include "base/text_case.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace hopp {
namespace {

template <typename Map>
void AppendMapped(std::string& out, std::string_view text, char (*ascii)(char), Map map) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  // ICU's macros index with int32_t, so the text must be shorter than 2 GiB.
  const int32_t n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      out.push_back(ascii(static_cast<char>(s[i])));
      ++i;
      continue;
    }
    const int32_t start = i;
    UChar32 c;
    // Moves i past the whole sequence, well-formed or not, which is why its start was saved.
    U8_NEXT(s, i, n, c);
    if (c < 0) {  // ill-formed: keep the bytes as they are
      out.append(text.data() + start, static_cast<size_t>(i - start));
      continue;
    }
    const UChar32 m = map(c);
    char buf[U8_MAX_LENGTH];
    int32_t len = 0;
    UBool error = false;
    // The mapped character may need another number of bytes: U+0130 takes two, its lower case "i"
    // one. Reserving the input's size is therefore only an estimate.
    U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, U8_MAX_LENGTH, m, error);
    if (error) {
      out.append(text.data() + start, static_cast<size_t>(i - start));
    } else {
      out.append(buf, static_cast<size_t>(len));
    }
  }
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

void AppendLowerCase(std::string& out, std::string_view text) {
  AppendMapped(out, text, AsciiLower, [](UChar32 c) { return u_tolower(c); });
}

std::string LowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendLowerCase(out, text);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMapped(out, text, AsciiUpper, [](UChar32 c) { return u_toupper(c); });
  return out;
}

}  // namespace hopp
