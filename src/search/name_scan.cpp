#include "search/name_scan.h"

#include <algorithm>

#include "search/name_scan_simd.h"
#include "search/search_stop.h"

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

// Names never hold "/" or NUL: such a word matches no name, and must not match across the
// separator between a slot's two spellings or across two slots.
bool MayMatchNames(std::string_view word) {
  return !word.empty() && word.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Appends the entries of the slots in [p, end) whose name matches, in rank order; `rank` is
// the rank of the slot at p, and an entry's number is its rank. The scan folds A-Z, so a slot
// that is the on-disk name matches as its lowered form; in a slot of two spellings only the
// lowered one, before the separator, counts.
void ScanSlots(const char* p, const char* end, uint32_t rank, std::string_view word, bool exact,
               std::vector<uint32_t>& out) {
  AppendMatchingNames(p, end, {word, FileIndex::kSpellingSeparator, exact}, rank, out);
}

// Blocks read in one go before `stop` is checked again: a few tens of microseconds.
constexpr size_t kRunBlocks = 256;
// Without a filter that covers the index, ranks read between two checks of `stop`.
constexpr uint32_t kUnfilteredRanks = 16384;

const char* RankStart(const FileIndex& index, uint32_t rank) {
  return index.SearchArena().data() +
         (rank < index.size() ? index.RankOffset(rank) : index.SearchArena().size());
}

// Measured on a million names: a part is read whole where two blocks in five may hold the
// word; gaps of up to three blocks between passing ones are read through, since a restart of
// the scan costs about as much as reading them; a sample of every eighth block decides.
constexpr size_t kReadWholePercent = 40;
constexpr size_t kGapBlocks = 3;
constexpr size_t kSampleStride = 8;

// The blocks of one part of the ranks, and which of them may hold the word.
class PartBlocks {
 public:
  PartBlocks(const FileIndex& index, RankRange range, const ArenaFilter::Probe& probe)
      : index_(index), filter_(index.Filter()), range_(range) {
    first_ = filter_.BlockOfRank(range.first);
    const size_t count = filter_.BlockOfRank(range.last - 1) + 1 - first_;
    pass_.resize(count, 1);
    if (!probe.Filters()) return;
    // Where many blocks may hold the word, skipping the others costs more than reading them:
    // a sample of the blocks tells, before every block is tested.
    size_t sampled = 0, passing = 0;
    for (size_t i = 0; i < count; i += kSampleStride, ++sampled)
      passing += filter_.MayHold(first_ + i, probe);
    if (passing * 100 >= sampled * kReadWholePercent) return;
    for (size_t i = 0; i < count; ++i) pass_[i] = filter_.MayHold(first_ + i, probe);
    readWhole_ = false;
  }
  size_t size() const { return pass_.size(); }
  bool Passes(size_t i) const { return pass_[i] != 0; }
  bool ReadWhole() const { return readWhole_; }
  // Where the part's i-th block starts: its first and last blocks may be cut by the parts
  // beside it. i may be size(), the part's end.
  std::pair<uint32_t, const char*> Start(size_t i) const {
    if (i == 0) return {range_.first, RankStart(index_, range_.first)};
    if (i == pass_.size()) return {range_.last, RankStart(index_, range_.last)};
    return {filter_.FirstRank(first_ + i),
            index_.SearchArena().data() + filter_.Offset(first_ + i)};
  }

 private:
  const FileIndex& index_;
  const ArenaFilter& filter_;
  RankRange range_;
  size_t first_;
  std::vector<uint8_t> pass_;
  bool readWhole_ = true;
};

// ScanSlots over the ranks in `range` whose arena blocks may hold the word, checking `stop`
// between runs of blocks. An index whose filter does not cover it is read whole.
void ScanRange(const FileIndex& index, RankRange range, std::string_view word, bool exact,
               const ArenaFilter::Probe& probe, const std::stop_token& stop,
               std::vector<uint32_t>& out) {
  if (range.first == range.last) return;
  if (!index.Filter().Covers(index)) {
    for (uint32_t r = range.first; r < range.last;) {
      ThrowIfStopped(stop);
      const uint32_t next = range.last - r > kUnfilteredRanks ? r + kUnfilteredRanks : range.last;
      ScanSlots(RankStart(index, r), RankStart(index, next), r, word, exact, out);
      r = next;
    }
    return;
  }
  const PartBlocks blocks(index, range, probe);
  const auto scan = [&](size_t from, size_t to) {
    const auto [rank, begin] = blocks.Start(from);
    ScanSlots(begin, blocks.Start(to).second, rank, word, exact, out);
  };
  if (blocks.ReadWhole()) {
    for (size_t b = 0; b < blocks.size(); b += kRunBlocks) {
      ThrowIfStopped(stop);
      scan(b, std::min(blocks.size(), b + kRunBlocks));
    }
    return;
  }
  for (size_t b = 0; b < blocks.size();) {
    if (!blocks.Passes(b)) {
      ++b;
      continue;
    }
    ThrowIfStopped(stop);
    // A run of passing blocks, with short gaps read through.
    size_t end = b + 1;
    for (size_t gap = 0; end < blocks.size() && end - b < kRunBlocks; ++end) {
      gap = blocks.Passes(end) ? 0 : gap + 1;
      if (gap > kGapBlocks) break;
    }
    while (!blocks.Passes(end - 1)) --end;
    scan(b, end);
    b = end;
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
                                                 bool exact, WorkerPool& pool,
                                                 const std::stop_token& stop) {
  std::vector<std::vector<uint32_t>> found(PartsFor(index, pool));
  if (!MayMatchNames(word)) return found;
  const ArenaFilter::Probe probe = ArenaFilter::ProbeFor(word);
  ForEachPart(index, pool, [&](unsigned part, RankRange range) {
    // Each thread fills a vector of its own: vectors side by side in one array would share
    // cache lines, and every push_back would fight over them.
    std::vector<uint32_t> mine;
    ScanRange(index, range, word, exact, probe, stop, mine);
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
                                        WorkerPool& pool, const std::stop_token& stop) {
  return JoinParts(EntriesByPart(index, word, false, pool, stop), pool);
}

std::vector<uint32_t> EntriesNamed(const FileIndex& index, std::string_view name, WorkerPool& pool,
                                   const std::stop_token& stop) {
  return JoinParts(EntriesByPart(index, name, true, pool, stop), pool);
}

std::vector<uint64_t> NameMatchBits(const FileIndex& index, std::string_view word, WorkerPool& pool,
                                    const std::stop_token& stop) {
  const size_t words = (index.size() + 63) / 64;
  std::vector<uint64_t> bits(words);
  const auto found = EntriesByPart(index, word, false, pool, stop);
  // Each thread owns a range of the bits and picks its entries out of every part's hits, so that
  // no two threads write one word.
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
