#include "search/name_scan_simd.h"

#include <algorithm>
#include <cstddef>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/text_case.h"

namespace hopp {
namespace {

bool FoldedEquals(const char* text, std::string_view needle) {
  for (size_t i = 0; i < needle.size(); ++i)
    if (AsciiLower(text[i]) != needle[i]) return false;
  return true;
}

// What to OR into a name byte before comparing it with the needle byte c: for a-z, 0x20 makes
// 'A'-'Z' equal their small letters and no other byte equal c; for any other c, nothing.
char FoldBit(char c) {
  return (c >= 'a' && c <= 'z') ? 0x20 : 0;
}

bool MatchesNothing(const NameQuery& query) {
  for (const char c : query.needle)
    if (c == '\0' || c == query.cut || (c >= 'A' && c <= 'Z')) return true;
  return query.needle.empty();
}

// The needle bytes the vector loops test at every position: its first two and last two, the
// whole of a needle of up to four bytes; a longer one is compared byte by byte where they agree.
// Six cost rare words a third more per block and saved common ones less than a tenth.
constexpr size_t kTestedBytes = 4;

struct TestedBytes {
  size_t at[kTestedBytes];
  bool needsCompare;
};

TestedBytes TestedBytesOf(std::string_view needle) {
  const size_t n = needle.size();
  TestedBytes tested{{}, n > kTestedBytes};
  for (size_t i = 0; i < kTestedBytes / 2; ++i) {
    tested.at[i] = std::min(i, n - 1);
    tested.at[kTestedBytes - 1 - i] = n - 1 - std::min(i, n - 1);
  }
  return tested;
}

// The vector loops' per-block work is inlined into them, where popcount is an instruction.
#define HOPP_INLINE inline __attribute__((always_inline))

// What a scan looks for, and where its hits go.
struct ScanSetup {
  std::string_view needle;
  char cut;
  bool whole, needsCompare;
  std::vector<uint32_t>& out;
};

// Where a scan stands between blocks. A local of each loop, never a member, so that the
// compiler can hold it in registers while the hits are stored.
struct ScanState {
  ScanState(std::vector<uint32_t>& out, uint32_t first)
      : written(out.size()), room(out.size()), data(out.data()), name(first) {}
  size_t written, room;  // out[written, room) is free
  uint32_t* data;        // out.data()
  uint32_t name;         // the number of the name the scan is in
  uint32_t next = 0;     // the first name not yet appended
  bool dead = false;     // that name is past its cut
  bool atStart = true;
};

HOPP_INLINE bool WholeAt(const ScanSetup& setup, const char* at) {
  const size_t n = setup.needle.size();
  return FoldedEquals(at, setup.needle) && (at[n] == '\0' || at[n] == setup.cut);
}

// Room is made in steps of the same size: the scan is called once per run of blocks, each
// call ends by cutting `out` to its hits, and the room it grows by is written with zeros first.
constexpr size_t kRoomStep = 4096;

HOPP_INLINE void MakeRoom(const ScanSetup& setup, ScanState& state, size_t count) {
  if (state.room - state.written >= count) return;
  std::vector<uint32_t>& out = setup.out;
  out.resize(state.written + kRoomStep);
  state.room = out.size();
  state.data = out.data();
}

// Without a branch: a second match in one name is overwritten by the next hit.
HOPP_INLINE void Append(ScanState& state, uint32_t name) {
  state.data[state.written] = name;
  state.written += name >= state.next;
  state.next = name + 1;
}

// The matches of a block past its first, and every one where the tested bytes are not all.
HOPP_INLINE void TakeEachMatch(const ScanSetup& setup, ScanState& state, const char* p,
                               uint32_t nuls, uint32_t matches) {
  do {
    const int bit = __builtin_ctz(matches);
    matches &= matches - 1;
    if (setup.needsCompare && !FoldedEquals(p + bit, setup.needle)) continue;
    Append(state, state.name + static_cast<uint32_t>(__builtin_popcount(nuls & ((1u << bit) - 1))));
  } while (matches != 0);
}

// One block of `width` bytes at p; bit i of a mask tells of the byte p + i. `candidates`: the
// tested needle bytes agree there; `ends`: the byte a needle's length after is a NUL or a cut.
HOPP_INLINE void TakeBlock(const ScanSetup& setup, ScanState& state, const char* p, int width,
                           uint32_t nuls, uint32_t cuts, uint32_t candidates, uint32_t ends) {
  // Blocks of no match and no cut are most of the text for any but the most common words.
  if ((candidates | cuts) == 0 && !setup.whole) {
    state.dead = state.dead && nuls == 0;
    state.atStart = (nuls >> (width - 1)) & 1;
    state.name += static_cast<uint32_t>(__builtin_popcount(nuls));
    return;
  }
  // A name holds at most one cut: subtracting each cut from the NUL after it sets the bytes
  // from the cut to that NUL. An open cut runs to the block's end, a carried one from its start.
  const uint64_t end = uint64_t{1} << width, all = end - 1;
  const uint64_t dead = ((nuls | end) - (cuts | uint64_t{state.dead})) & ~uint64_t{nuls} & all;
  const uint64_t starts = ((uint64_t{nuls} << 1) | uint64_t{state.atStart}) & all;
  auto matches = static_cast<uint32_t>((setup.whole ? starts & ends : ~dead) & candidates);
  state.dead = (dead >> (width - 1)) & 1;
  state.atStart = (nuls >> (width - 1)) & 1;
  MakeRoom(setup, state, static_cast<size_t>(width));
  if (setup.needsCompare) {
    if (matches != 0) TakeEachMatch(setup, state, p, nuls, matches);
  } else {
    // Most blocks of a common word hold no match or one: the first is taken without a branch,
    // into the name the block starts in when there is none, and kept only if there is one.
    const uint32_t lowest = matches & (0u - matches);
    const uint32_t name =
        state.name +
        static_cast<uint32_t>(__builtin_popcount(nuls & (lowest - 1 + (lowest == 0 ? 1 : 0))));
    state.data[state.written] = name;
    const bool taken = lowest != 0 && name >= state.next;
    state.written += taken;
    state.next = lowest != 0 ? name + 1 : state.next;
    matches &= matches - 1;
    if (matches != 0) TakeEachMatch(setup, state, p, nuls, matches);
  }
  state.name += static_cast<uint32_t>(__builtin_popcount(nuls));
}

// The bytes [p, end) one at a time: the tail, and processors without vectors.
HOPP_INLINE void TakeBytes(const ScanSetup& setup, ScanState& state, const char* p,
                           const char* end) {
  const size_t n = setup.needle.size();
  for (; p < end; ++p) {
    if (*p == '\0') {
      ++state.name;
      state.dead = false;
      state.atStart = true;
      continue;
    }
    state.dead = state.dead || *p == setup.cut;
    if (!state.dead && static_cast<size_t>(end - p) > n &&
        (setup.whole ? state.atStart && WholeAt(setup, p) : FoldedEquals(p, setup.needle))) {
      MakeRoom(setup, state, 1);
      Append(state, state.name);
    }
    state.atStart = false;
  }
  setup.out.resize(state.written);
}

#if defined(__x86_64__)
bool HasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}

// The needle's tested bytes and their fold bits, each in every lane of a vector.
template <size_t Lanes>
struct alignas(32) LaneBytes {
  char byte[kTestedBytes][Lanes];
  char fold[kTestedBytes][Lanes];
  explicit LaneBytes(std::string_view needle) {
    const TestedBytes tested = TestedBytesOf(needle);
    for (size_t i = 0; i < kTestedBytes; ++i) {
      std::fill_n(byte[i], Lanes, needle[tested.at[i]]);
      std::fill_n(fold[i], Lanes, FoldBit(needle[tested.at[i]]));
    }
  }
};

// Per byte: whether the text byte, folded by the needle byte's fold bit, is the needle byte.
__attribute__((target("avx2"))) inline __m256i Avx2Agree(const char* p, const LaneBytes<32>& lanes,
                                                         size_t i) {
  const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_cmpeq_epi8(
      _mm256_or_si256(text, _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.fold[i]))),
      _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.byte[i])));
}

__attribute__((target("avx2"))) inline uint32_t Avx2Equal(__m256i text, __m256i byte) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(text, byte)));
}

// Loads reach p + needle size + 31, which must stay within `end`.
__attribute__((target("avx2,popcnt"))) void ScanAvx2(const ScanSetup& setup, uint32_t first,
                                                     const char* p, const char* end) {
  const size_t n = setup.needle.size();
  const TestedBytes tested = TestedBytesOf(setup.needle);
  const LaneBytes<32> lanes(setup.needle);
  const __m256i zero = _mm256_setzero_si256(), cut = _mm256_set1_epi8(setup.cut);
  ScanState state(setup.out, first);
  for (; end - p >= static_cast<ptrdiff_t>(n + 32); p += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i agree = Avx2Agree(p, lanes, 0);
#pragma GCC unroll 8
    for (size_t i = 1; i < kTestedBytes; ++i)
      agree = _mm256_and_si256(agree, Avx2Agree(p + tested.at[i], lanes, i));
    uint32_t ends = 0;
    if (setup.whole) {
      const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n));
      ends = Avx2Equal(after, zero) | Avx2Equal(after, cut);
    }
    TakeBlock(setup, state, p, 32, Avx2Equal(a, zero), Avx2Equal(a, cut),
              static_cast<uint32_t>(_mm256_movemask_epi8(agree)), ends);
  }
  TakeBytes(setup, state, p, end);
}

inline __m128i Sse2Agree(const char* p, const LaneBytes<16>& lanes, size_t i) {
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_cmpeq_epi8(
      _mm_or_si128(text, _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.fold[i]))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.byte[i])));
}

inline uint32_t Sse2Equal(__m128i text, __m128i byte) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, byte)));
}

void ScanSse2(const ScanSetup& setup, uint32_t first, const char* p, const char* end) {
  const size_t n = setup.needle.size();
  const TestedBytes tested = TestedBytesOf(setup.needle);
  const LaneBytes<16> lanes(setup.needle);
  const __m128i zero = _mm_setzero_si128(), cut = _mm_set1_epi8(setup.cut);
  ScanState state(setup.out, first);
  for (; end - p >= static_cast<ptrdiff_t>(n + 16); p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i agree = Sse2Agree(p, lanes, 0);
#pragma GCC unroll 8
    for (size_t i = 1; i < kTestedBytes; ++i)
      agree = _mm_and_si128(agree, Sse2Agree(p + tested.at[i], lanes, i));
    uint32_t ends = 0;
    if (setup.whole) {
      const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
      ends = Sse2Equal(after, zero) | Sse2Equal(after, cut);
    }
    TakeBlock(setup, state, p, 16, Sse2Equal(a, zero), Sse2Equal(a, cut),
              static_cast<uint32_t>(_mm_movemask_epi8(agree)), ends);
  }
  TakeBytes(setup, state, p, end);
}
#endif

}  // namespace

void AppendMatchingNames(const char* begin, const char* end, const NameQuery& query, uint32_t first,
                         std::vector<uint32_t>& out, ScanLanes lanes) {
  if (MatchesNothing(query)) return;
  const ScanSetup setup{query.needle, query.cut, query.whole,
                        TestedBytesOf(query.needle).needsCompare, out};
#if defined(__x86_64__)
  if (lanes == ScanLanes::kBest && HasAvx2()) return ScanAvx2(setup, first, begin, end);
  if (lanes != ScanLanes::kBytes) return ScanSse2(setup, first, begin, end);
#else
  (void)lanes;
#endif
  ScanState state(out, first);
  TakeBytes(setup, state, begin, end);
}

}  // namespace hopp
