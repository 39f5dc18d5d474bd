#pragma once
#include <string>
#include <string_view>

namespace hopp {

// Unicode simple lower-case mapping of UTF-8 text, with an ASCII fast path. Bytes that are not
// valid UTF-8 are copied unchanged, so any file name can be lowered. The scan and the query
// both use this one function, so that a name and a typed word are folded the same way.
std::string LowerCase(std::string_view text);
void AppendLowerCase(std::string& out, std::string_view text);

// A-Z to a-z, any other byte as it is: all that LowerCase changes in most names.
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Upper-case counterpart, used where masks compare without regard to case.
std::string UpperCase(std::string_view text);

}  // namespace hopp
