#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// The next character of `text` at `pos` as a Unicode code point, advancing `pos` past it; 0 at
// the end. A byte that does not start a valid UTF-8 sequence is one character of its own and is
// returned as 0xDC00 + byte (a lone surrogate, which no valid sequence decodes to), so it only
// ever equals the same invalid byte.
uint32_t NextMbChar(std::string_view text, size_t& pos);

// `text` against `pattern`, character by character: "?" takes exactly one character, "*" accepts
// whatever follows in both (nothing after a "*" is compared), anything else must be equal.
bool MatchWildcard(std::string_view text, std::string_view pattern);

// A name or a whole path against a file mask such as "*.txt": "*", "*.*" and "" match anything;
// otherwise both are upper-cased and cut at their last "." into base and extension, and base
// must match base and extension extension (MatchWildcard).
bool MatchFileMask(std::string_view name, std::string_view mask);

// The words of a query, one per line, each followed by CR LF. Spaces and ideographic spaces
// (U+3000) separate words; empty lines vanish, so a text of blanks gives "".
std::string SplitQuery(std::string_view text);

// The same words as a list.
std::vector<std::string> SplitQueryWords(std::string_view text);

}  // namespace hopp
