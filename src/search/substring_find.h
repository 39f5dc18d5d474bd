#pragma once
#include <string_view>

namespace hopp {

// The first occurrence of `needle` in [begin, end), or nullptr. Faster than memmem on the
// short needles of queries: sixteen positions are tested at once by their first and last byte.
const char* FindSubstring(const char* begin, const char* end, std::string_view needle);

}  // namespace hopp
