#pragma once
#include <cstddef>
#include <string_view>

namespace hopp {

// The first occurrence of `needle` in [begin, end), or nullptr. Faster than memmem on the
// short needles of queries: sixteen positions are tested at once by their first and last byte.
const char* FindSubstring(const char* begin, const char* end, std::string_view needle);

// The NUL bytes in [begin, end): how many names a scan skipped, and where the last name
// begins (just after the last NUL, or `begin` when there is none).
struct NamesSkipped {
  size_t count;
  const char* lastStart;
};
NamesSkipped SkipNames(const char* begin, const char* end);

}  // namespace hopp
