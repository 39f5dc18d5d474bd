/*
 * Finds a short text in a byte range, and counts the NULs in one, with vector blocks on x86-64 and
 * plain loops elsewhere. A search steps down through the loops: AVX2 hands its unfinished tail to
 * SSE2, which hands its own to the memchr loop, each starting where the one before stopped, so no
 * start position is lost. The block searches need a needle of at least two bytes, which
 * FindSubstring ensures before it picks one.
 */
#include "search/substring_find.h"

#include <cstddef>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace hopp {
namespace {

// The tail, and texts too short for a block: memmem's set-up costs more than this loop.
const char* FindByFirstByte(const char* p, const char* end, std::string_view needle) {
  const size_t n = needle.size();
  if (static_cast<size_t>(end - p) < n) return nullptr;
  // `last` is the final position where the whole needle still fits, so memcmp cannot read past
  // `end`. Ten bytes and a three-byte needle leave offsets 0 to 7, and the first memchr looks at
  // last - p + 1 = 8 bytes.
  for (const char* last = end - n; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, needle.front(), static_cast<size_t>(last - p) + 1));
    if (!p) return nullptr;
    if (std::memcmp(p + 1, needle.data() + 1, n - 1) == 0) return p;
  }
  return nullptr;
}

NamesSkipped SkipNamesPlain(const char* begin, const char* end) {
  NamesSkipped skipped{0, begin};
  for (const char* p = begin; p < end; ++p)
    if (*p == '\0') {
      ++skipped.count;
      skipped.lastStart = p + 1;
    }
  return skipped;
}

#if defined(__x86_64__)
// Sixteen positions at a time, tested by the needle's first and last byte. A block starts at p;
// its last-byte load ends at p + n - 1 + 15, which must stay in range.
const char* FindSse2(const char* p, const char* end, std::string_view needle) {
  const size_t n = needle.size();
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  while (end - p >= static_cast<ptrdiff_t>(n + 15)) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    // Bits are taken lowest first, so the earliest match is returned. First and last byte have
    // matched already, which leaves n - 2 bytes to compare, none for a two-byte needle. The final
    // step clears the bit just tried: 10100 becomes 10000.
    while (mask != 0) {
      const int bit = __builtin_ctz(mask);
      if (std::memcmp(p + bit + 1, needle.data() + 1, n - 2) == 0) return p + bit;
      mask &= mask - 1;
    }
    p += 16;
  }
  // Between n - 1 and n + 14 bytes are left here; with n - 1 no match fits, and the callee checks
  // for that.
  return FindByFirstByte(p, end, needle);
}

// The same, thirty-two positions at a time, on processors that have AVX2.
__attribute__((target("avx2"))) const char* FindAvx2(const char* p, const char* end,
                                                     std::string_view needle) {
  const size_t n = needle.size();
  const __m256i first = _mm256_set1_epi8(needle.front());
  const __m256i second = _mm256_set1_epi8(needle[1]);
  const __m256i last = _mm256_set1_epi8(needle.back());
  while (end - p >= static_cast<ptrdiff_t>(n + 31)) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // This load stays in range because n is at least 2, so it ends no later than the one at p + n
    // - 1.
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 1));
    // A third byte tested at once drops most false candidates before any memcmp.
    auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(a1, second)),
        _mm256_cmpeq_epi8(b, last))));
    while (mask != 0) {
      const int bit = __builtin_ctz(mask);
      if (std::memcmp(p + bit + 1, needle.data() + 1, n - 2) == 0) return p + bit;
      mask &= mask - 1;
    }
    p += 32;
  }
  return FindSse2(p, end, needle);
}

bool HasAvx2() {
  // The static runs the processor test once, on the first call, and later calls reuse the answer.
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}

__attribute__((target("avx2,popcnt"))) NamesSkipped SkipNamesAvx2(const char* begin,
                                                                  const char* end) {
  NamesSkipped skipped{0, begin};
  const __m256i zero = _mm256_setzero_si256();
  const char* p = begin;
  for (; end - p >= 32; p += 32) {
    const auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), zero)));
    // A block without a NUL must leave lastStart alone, and __builtin_clz is undefined for zero.
    if (mask == 0) continue;
    skipped.count += static_cast<size_t>(__builtin_popcount(mask));
    // The highest set bit is the last NUL of the block. NULs at offsets 4 and 9 give mask 0x210:
    // two are counted, clz is 22, and lastStart becomes p + 9 + 1.
    skipped.lastStart = p + (31 - __builtin_clz(mask)) + 1;
  }
  // Leaving here also keeps the shift below under 32, the width of the mask.
  if (p == end) return skipped;
  // With fewer than 32 bytes in all, a block ending at `end` would start before `begin`.
  if (end - begin < 32) return SkipNamesPlain(begin, end);
  // The rest as the last 32 bytes, without the ones counted already.
  const char* q = end - 32;
  // For 40 bytes, p is at 32 and q at 8, so the shift by 24 keeps only the bits of the last 8
  // bytes.
  const auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), zero))) &
                    (~0u << (p - q));
  if (mask != 0) {
    skipped.count += static_cast<size_t>(__builtin_popcount(mask));
    skipped.lastStart = q + (31 - __builtin_clz(mask)) + 1;
  }
  return skipped;
}
#endif

}  // namespace

NamesSkipped SkipNames(const char* begin, const char* end) {
#if defined(__x86_64__)
  if (HasAvx2()) return SkipNamesAvx2(begin, end);
#endif
  return SkipNamesPlain(begin, end);
}

const char* FindSubstring(const char* begin, const char* end, std::string_view needle) {
  const size_t n = needle.size();
  if (n == 0) return begin;
  if (static_cast<size_t>(end - begin) < n) return nullptr;
  // The block searches compare n - 2 bytes, which would wrap to a huge size for a single byte.
  if (n == 1)
    return static_cast<const char*>(
        std::memchr(begin, needle[0], static_cast<size_t>(end - begin)));
#if defined(__x86_64__)
  return HasAvx2() ? FindAvx2(begin, end, needle) : FindSse2(begin, end, needle);
#else
  return FindByFirstByte(begin, end, needle);
#endif
}

}  // namespace hopp
