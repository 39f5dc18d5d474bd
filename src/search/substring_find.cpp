#include "search/substring_find.h"

#include <cstddef>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/text_case.h"

namespace hopp {
namespace {

// The tail, and texts too short for a block: memmem's set-up costs more than this loop.
const char* FindByFirstByte(const char* p, const char* end, std::string_view needle) {
  const size_t n = needle.size();
  if (static_cast<size_t>(end - p) < n) return nullptr;
  for (const char* last = end - n; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, needle.front(), static_cast<size_t>(last - p) + 1));
    if (!p) return nullptr;
    if (std::memcmp(p + 1, needle.data() + 1, n - 1) == 0) return p;
  }
  return nullptr;
}

// What to OR into a text byte before comparing it with the needle byte c: for a-z, 0x20 makes
// 'A'-'Z' equal their small letters and no other byte equal c; for any other c, nothing.
char FoldBit(char c) {
  return (c >= 'a' && c <= 'z') ? 0x20 : 0;
}

bool FoldedEquals(const char* text, std::string_view needle) {
  for (size_t i = 0; i < needle.size(); ++i)
    if (AsciiLower(text[i]) != needle[i]) return false;
  return true;
}

const char* FindFoldedByteByByte(const char* p, const char* end, std::string_view needle) {
  const size_t n = needle.size();
  if (static_cast<size_t>(end - p) < n) return nullptr;
  for (const char* last = end - n; p <= last; ++p)
    if (AsciiLower(*p) == needle.front() && FoldedEquals(p, needle)) return p;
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
    while (mask != 0) {
      const int bit = __builtin_ctz(mask);
      if (std::memcmp(p + bit + 1, needle.data() + 1, n - 2) == 0) return p + bit;
      mask &= mask - 1;
    }
    p += 16;
  }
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

// FindSse2 with A-Z folded in the text; needles of one byte too.
const char* FindFoldedSse2(const char* p, const char* end, std::string_view needle) {
  const size_t n = needle.size();
  const __m128i first = _mm_set1_epi8(needle.front()),
                firstFold = _mm_set1_epi8(FoldBit(needle.front()));
  const __m128i last = _mm_set1_epi8(needle.back()),
                lastFold = _mm_set1_epi8(FoldBit(needle.back()));
  while (end - p >= static_cast<ptrdiff_t>(n + 15)) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstFold), first),
                                        _mm_cmpeq_epi8(_mm_or_si128(b, lastFold), last))));
    while (mask != 0) {
      const int bit = __builtin_ctz(mask);
      if (FoldedEquals(p + bit, needle)) return p + bit;
      mask &= mask - 1;
    }
    p += 16;
  }
  return FindFoldedByteByByte(p, end, needle);
}

bool HasAvx2() {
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
    if (mask == 0) continue;
    skipped.count += static_cast<size_t>(__builtin_popcount(mask));
    skipped.lastStart = p + (31 - __builtin_clz(mask)) + 1;
  }
  if (p == end) return skipped;
  if (end - begin < 32) return SkipNamesPlain(begin, end);
  // The rest as the last 32 bytes, without the ones counted already.
  const char* q = end - 32;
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

const char* FindFolded(const char* begin, const char* end, std::string_view needle) {
  if (needle.empty()) return begin;
#if defined(__x86_64__)
  return FindFoldedSse2(begin, end, needle);
#else
  return FindFoldedByteByByte(begin, end, needle);
#endif
}

NameMatch FindInNamesPlain(const char* begin, const char* end, std::string_view needle) {
  const char* m = FindFolded(begin, end, needle);
  if (!m) return {nullptr, 0, begin};
  const NamesSkipped skipped = SkipNames(begin, m);
  return {m, skipped.count, skipped.lastStart};
}

#if defined(__x86_64__)
// Per byte: whether the text byte, folded by the needle byte's FoldBit, is the needle byte.
__attribute__((target("avx2"))) inline __m256i FoldedEqual(__m256i text, __m256i fold,
                                                           __m256i byte) {
  return _mm256_cmpeq_epi8(_mm256_or_si256(text, fold), byte);
}

// The AVX2 search, A-Z folded, with the NULs of each block counted as it goes, so that the
// bytes before a match are not read a second time. A needle of one byte tests it three times.
__attribute__((target("avx2,popcnt"))) NameMatch FindInNamesAvx2(const char* begin, const char* end,
                                                                 std::string_view needle) {
  const size_t n = needle.size();
  const size_t secondAt = n >= 2 ? 1 : 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i first = _mm256_set1_epi8(needle.front());
  const __m256i second = _mm256_set1_epi8(needle[secondAt]);
  const __m256i last = _mm256_set1_epi8(needle.back());
  const __m256i firstFold = _mm256_set1_epi8(FoldBit(needle.front()));
  const __m256i secondFold = _mm256_set1_epi8(FoldBit(needle[secondAt]));
  const __m256i lastFold = _mm256_set1_epi8(FoldBit(needle.back()));

  size_t names = 0;
  const char* nameStart = begin;
  const char* p = begin;
  for (; end - p >= static_cast<ptrdiff_t>(n + 31); p += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + secondAt));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 1));
    const auto nuls = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero)));
    auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
        _mm256_and_si256(FoldedEqual(a, firstFold, first), FoldedEqual(a1, secondFold, second)),
        FoldedEqual(b, lastFold, last))));
    while (mask != 0) {
      const int bit = __builtin_ctz(mask);
      if (FoldedEquals(p + bit, needle)) {
        const uint32_t before = nuls & ((1u << bit) - 1);
        if (before != 0) nameStart = p + (31 - __builtin_clz(before)) + 1;
        return {p + bit, names + static_cast<size_t>(__builtin_popcount(before)), nameStart};
      }
      mask &= mask - 1;
    }
    if (nuls != 0) {
      names += static_cast<size_t>(__builtin_popcount(nuls));
      nameStart = p + (31 - __builtin_clz(nuls)) + 1;
    }
  }
  NameMatch rest = FindInNamesPlain(p, end, needle);
  if (!rest.at) return rest;
  if (rest.nameStart == p) rest.nameStart = nameStart;
  rest.namesBefore += names;
  return rest;
}
#endif

}  // namespace

NameMatch FindInNames(const char* begin, const char* end, std::string_view needle) {
#if defined(__x86_64__)
  if (!needle.empty() && HasAvx2()) return FindInNamesAvx2(begin, end, needle);
#endif
  return FindInNamesPlain(begin, end, needle);
}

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
