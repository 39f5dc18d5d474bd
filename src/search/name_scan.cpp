#include "search/name_scan.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "search/substring_find.h"

namespace hopp {
namespace {

// Ranks are split into parts of equal count, each scanned on its own thread.
struct RankRange {
  uint32_t first, last;  // [first, last)
};

RankRange PartOf(uint32_t ranks, unsigned part, unsigned parts) {
  const uint64_t a = uint64_t{ranks} * part / parts, b = uint64_t{ranks} * (part + 1) / parts;
  return {static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
}

unsigned PartsFor(const FileIndex& index, const WorkerPool& pool) {
  // Small indexes are not worth waking the threads for.
  return index.size() < 20000 ? 1 : pool.size();
}

// Calls found(rank) for every rank in `range` whose name matches, in rank order.
template <typename Found>
void ScanRange(const FileIndex& index, RankRange range, std::string_view word, bool exact,
               Found found) {
  // Names never hold "/": a word with one matches no name, and must not match across the
  // separator between a slot's two spellings.
  if (range.first == range.last || word.empty() || word.find('/') != std::string_view::npos) return;
  const std::string_view arena = index.SearchArena();
  const char* p = arena.data() + index.RankOffset(range.first);
  const char* end = range.last < index.size() ? arena.data() + index.RankOffset(range.last)
                                              : arena.data() + arena.size();
  uint32_t rank = range.first;
  while (p < end) {
    const char* m = FindSubstring(p, end, word);
    if (!m) return;
    rank += static_cast<uint32_t>(CountNames(p, m));
    const char* nameEnd = m + word.size();
    const size_t rest = std::strlen(nameEnd);
    if (!exact || (m == arena.data() + index.RankOffset(rank) &&
                   (rest == 0 || *nameEnd == FileIndex::kSpellingSeparator)))
      found(rank);
    p = nameEnd + rest + 1;
    ++rank;
  }
}

template <typename PerPart>
void ForEachPart(const FileIndex& index, WorkerPool& pool, PerPart perPart) {
  const unsigned parts = PartsFor(index, pool);
  const auto ranks = static_cast<uint32_t>(index.size());
  pool.Run(parts, [&](unsigned part) { perPart(part, PartOf(ranks, part, parts)); });
}

std::vector<uint32_t> CollectRanks(const FileIndex& index, std::string_view word, bool exact,
                                   WorkerPool& pool) {
  std::vector<std::vector<uint32_t>> found(PartsFor(index, pool));
  ForEachPart(index, pool, [&](unsigned part, RankRange range) {
    ScanRange(index, range, word, exact, [&](uint32_t rank) { found[part].push_back(rank); });
  });
  size_t total = 0;
  for (const auto& f : found) total += f.size();
  std::vector<uint32_t> ranks;
  ranks.reserve(total);
  for (const auto& f : found) ranks.insert(ranks.end(), f.begin(), f.end());
  return ranks;
}

}  // namespace

size_t CountNames(const char* begin, const char* end) {
  size_t count = 0;
#if defined(__SSE2__)
  // Each equal byte adds one to its lane; lanes are summed before they can overflow.
  const __m128i zero = _mm_setzero_si128();
  while (end - begin >= 16) {
    __m128i lanes = zero;
    for (int block = 0; block < 255 && end - begin >= 16; ++block, begin += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, zero));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; begin < end; ++begin) count += *begin == '\0';
  return count;
}

std::vector<uint32_t> RanksContaining(const FileIndex& index, std::string_view word,
                                      WorkerPool& pool) {
  return CollectRanks(index, word, false, pool);
}

std::vector<uint32_t> RanksNamed(const FileIndex& index, std::string_view name, WorkerPool& pool) {
  return CollectRanks(index, name, true, pool);
}

std::vector<uint64_t> NameMatchBits(const FileIndex& index, std::string_view word,
                                    WorkerPool& pool) {
  std::vector<uint64_t> bits((index.size() + 63) / 64);
  const auto& order = index.NewestFirst();
  for (uint32_t rank : CollectRanks(index, word, false, pool)) {
    const uint32_t entry = order[rank];
    bits[entry / 64] |= uint64_t{1} << (entry % 64);
  }
  return bits;
}

}  // namespace hopp
