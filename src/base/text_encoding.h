#pragma once
#include <string>
#include <string_view>

namespace hopp {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Text of a file that may have been written on Windows in the Japanese code page: a UTF-8
// byte-order mark is skipped; well-formed UTF-8 is taken as it stands; anything else is decoded
// from CP932. The result is always UTF-8: bytes that fit neither become U+FFFD.
std::string DecodeLegacyText(std::string_view bytes);

}  // namespace hopp
