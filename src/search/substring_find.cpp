#include "search/substring_find.h"

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hopp {

const char* FindSubstring(const char* begin, const char* end, std::string_view needle) {
  const size_t n = needle.size();
  if (n == 0) return begin;
  if (static_cast<size_t>(end - begin) < n) return nullptr;
  if (n == 1)
    return static_cast<const char*>(
        std::memchr(begin, needle[0], static_cast<size_t>(end - begin)));
  const char* p = begin;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  // A block starts at p; its last-byte load ends at p + n - 1 + 15, which must stay in range.
  while (end - p >= static_cast<ptrdiff_t>(n + 15)) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask != 0) {
      const int bit = __builtin_ctz(mask);
      if (std::memcmp(p + bit + 1, needle.data() + 1, n - 2) == 0) return p + bit;
      mask &= mask - 1;
    }
    p += 16;
  }
#endif
  const void* rest = memmem(p, static_cast<size_t>(end - p), needle.data(), n);
  return static_cast<const char*>(rest);
}

}  // namespace hopp
