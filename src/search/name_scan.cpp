#include "search/name_scan.h"

#include <algorithm>
#include <cstring>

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
  // Small indexes are not worth waking the threads for. Four parts per thread, so that a thread
  // that the system holds back does not hold the whole scan back: the others take its parts.
  return index.size() < 20000 || pool.size() == 1 ? 1 : 4 * pool.size();
}

// Calls found(rank) for every rank in `range` whose name matches, in rank order.
template <typename Found>
void ScanRange(const FileIndex& index, RankRange range, std::string_view word, bool exact,
               Found found) {
  // Names never hold "/" or NUL: such a word matches no name, and must not match across the
  // separator between a slot's two spellings or across two slots.
  if (range.first == range.last || word.empty() ||
      word.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return;
  const std::string_view arena = index.SearchArena();
  const char* p = arena.data() + index.RankOffset(range.first);
  const char* end = range.last < index.size() ? arena.data() + index.RankOffset(range.last)
                                              : arena.data() + arena.size();
  uint32_t rank = range.first;
  while (p < end) {
    const NameMatch match = FindInNames(p, end, word);
    const char* m = match.at;
    if (!m) return;
    rank += static_cast<uint32_t>(match.namesBefore);
    const char* slot = match.nameStart;
    const char* nameEnd = m + word.size();
    const size_t rest = std::strlen(nameEnd);
    // The scan folds A-Z, so a slot that is the on-disk name matches as its lowered form. A
    // first match after the separator lies in the on-disk spelling: the lowered name lacks it.
    const bool inLowered =
        std::memchr(slot, FileIndex::kSpellingSeparator, static_cast<size_t>(m - slot)) == nullptr;
    if (inLowered &&
        (!exact || (m == slot && (rest == 0 || *nameEnd == FileIndex::kSpellingSeparator))))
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

// Per part of the ranks, its matching entries newest first.
std::vector<std::vector<uint32_t>> EntriesByPart(const FileIndex& index, std::string_view word,
                                                 bool exact, WorkerPool& pool) {
  std::vector<std::vector<uint32_t>> found(PartsFor(index, pool));
  const auto& order = index.NewestFirst();
  ForEachPart(index, pool, [&](unsigned part, RankRange range) {
    // Each thread fills a vector of its own: vectors side by side in one array would share
    // cache lines, and every push_back would fight over them.
    std::vector<uint32_t> mine;
    ScanRange(index, range, word, exact, [&](uint32_t rank) { mine.push_back(order[rank]); });
    found[part] = std::move(mine);
  });
  return found;
}

}  // namespace

std::vector<uint32_t> JoinParts(std::vector<std::vector<uint32_t>> parts, WorkerPool& pool) {
  if (parts.size() == 1) return std::move(parts.front());
  std::vector<size_t> start(parts.size() + 1);
  for (size_t i = 0; i < parts.size(); ++i) start[i + 1] = start[i] + parts[i].size();
  std::vector<uint32_t> joined(start.back());
  const auto copy = [&](unsigned i) {
    std::copy(parts[i].begin(), parts[i].end(), joined.begin() + static_cast<ptrdiff_t>(start[i]));
  };
  if (joined.size() < 100000) {
    for (unsigned i = 0; i < parts.size(); ++i) copy(i);
  } else {
    pool.Run(static_cast<unsigned>(parts.size()), copy);
  }
  return joined;
}

std::vector<uint32_t> EntriesContaining(const FileIndex& index, std::string_view word,
                                        WorkerPool& pool) {
  return JoinParts(EntriesByPart(index, word, false, pool), pool);
}

std::vector<uint32_t> EntriesNamed(const FileIndex& index, std::string_view name,
                                   WorkerPool& pool) {
  return JoinParts(EntriesByPart(index, name, true, pool), pool);
}

std::vector<uint64_t> NameMatchBits(const FileIndex& index, std::string_view word,
                                    WorkerPool& pool) {
  const size_t words = (index.size() + 63) / 64;
  std::vector<uint64_t> bits(words);
  const auto found = EntriesByPart(index, word, false, pool);
  // The hits of a part lie anywhere in walk order. Each thread owns a range of the bits and
  // picks its entries out of every part's hits, so that no two threads write one word.
  const unsigned parts = found.size() == 1 ? 1 : pool.size();
  pool.Run(parts, [&](unsigned part) {
    const size_t first = words * part / parts * 64, last = words * (part + 1) / parts * 64;
    for (const auto& hits : found)
      for (uint32_t e : hits)
        if (e >= first && e < last) bits[e / 64] |= uint64_t{1} << (e % 64);
  });
  return bits;
}

}  // namespace hopp
