#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace hopp {

// One step of the UTF-8 walker that every decoder here shares: the sequence at the start of
// non-empty `bytes`. Well-formed means no overlong forms, no surrogates, nothing above U+10FFFF.
// An ill-formed sequence is as long as its maximal subpart (at least 1 byte), so that each one
// is repaired as one U+FFFD, as Unicode recommends.
struct Utf8Sequence {
  size_t length;
  bool valid;
};
Utf8Sequence Utf8SequenceAt(std::string_view bytes);

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Bytes (a file name as the file system gave it) as valid UTF-8 for display: each ill-formed
// sequence becomes U+FFFD.
std::string DisplayText(std::string_view bytes);

// One line of a file that may have been written on Windows in the Japanese code page: valid
// UTF-8 stays as it is; else a line that is valid CP932 is decoded from CP932; else its bytes are
// kept as they are, so that writing the line back leaves it unchanged.
std::string DecodeLegacyLine(std::string_view line);

// A whole such file, line by line (see DecodeLegacyLine); a UTF-8 byte-order mark at its start
// is dropped. Line breaks are kept as they are.
std::string DecodeLegacyText(std::string_view bytes);

}  // namespace hopp
