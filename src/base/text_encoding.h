#pragma once
#include <string>
#include <string_view>

namespace hopp {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// One line of a file that may have been written on Windows in the Japanese code page: valid
// UTF-8 stays as it is; else a line that is valid CP932 is decoded from CP932; else its bytes are
// kept as they are, so that writing the line back leaves it unchanged.
std::string DecodeLegacyLine(std::string_view line);

// A whole such file, line by line (see DecodeLegacyLine); a UTF-8 byte-order mark at its start
// is dropped. Line breaks are kept as they are.
std::string DecodeLegacyText(std::string_view bytes);

}  // namespace hopp
