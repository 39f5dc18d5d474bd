#include "index/arena_filter.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/worker_pool.h"
#include "index/file_index.h"

namespace hopp {
namespace {

constexpr int kBitShift = 32 - std::bit_width(ArenaFilter::kBitsPerBlock - 1);
static_assert(std::has_single_bit(ArenaFilter::kBitsPerBlock) && ArenaFilter::kBitsPerBlock >= 64);

// Per byte: the byte with A-Z folded, or 0 for the bytes no word holds (NUL and "/").
constexpr std::array<uint8_t, 256> kPairByte = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
  table['/'] = 0;
  return table;
}();

// The bit of the pair (a, b), both from kPairByte and neither 0.
uint32_t PairBit(uint8_t a, uint8_t b) {
  return ((uint32_t{a} << 8 | b) * 0x9E3779B1u) >> kBitShift;
}

// Ranks are cut into chunks that are laid out into blocks independently, on the pool's threads.
constexpr uint32_t kChunkRanks = 1u << 15;

}  // namespace

void ArenaFilter::AddBytes(size_t block, std::string_view bytes) {
  uint64_t* bits = &bits_[block * kWordsPerBlock];
  if (bytes.size() < 2) return;
  uint8_t a = kPairByte[static_cast<uint8_t>(bytes[0])];
  for (size_t i = 1; i < bytes.size(); ++i) {
    const uint8_t b = kPairByte[static_cast<uint8_t>(bytes[i])];
    // Without a branch: one at every NUL would be mispredicted once a name.
    const uint32_t bit = PairBit(a, b);
    bits[bit / 64] |= (a != 0 && b != 0 ? uint64_t{1} : 0) << (bit % 64);
    a = b;
  }
}

ArenaFilter ArenaFilter::Build(const FileIndex& index, WorkerPool& pool) {
  const auto ranks = static_cast<uint32_t>(index.size());
  const uint32_t chunks = (ranks + kChunkRanks - 1) / kChunkRanks;
  std::vector<ArenaFilter> parts(chunks);
  const std::string_view arena = index.SearchArena();
  const auto layOut = [&](unsigned chunk) {
    ArenaFilter& part = parts[chunk];
    const uint32_t last = std::min(ranks, (chunk + 1) * kChunkRanks);
    // Slots follow one another in rank order, each ending with its only NUL, as the scans
    // count them: the chunk's slots are found by their NULs, without a look-up per rank.
    size_t end = index.RankOffset(chunk * kChunkRanks);
    for (uint32_t rank = chunk * kChunkRanks; rank < last;) {
      const uint32_t first = rank;
      const size_t start = end;
      do {
        const size_t nul = arena.find('\0', end);
        end = nul == std::string_view::npos ? arena.size() : nul + 1;
      } while (++rank < last && end - start < kBlockBytes);
      part.starts_.push_back({first, static_cast<uint32_t>(start)});
      part.bits_.resize(part.bits_.size() + kWordsPerBlock);
      part.AddBytes(part.starts_.size() - 1, arena.substr(start, end - start));
    }
  };
  if (chunks > 1)
    pool.Run(chunks, layOut);
  else if (chunks == 1)
    layOut(0);

  ArenaFilter filter;
  size_t blocks = 0;
  for (const ArenaFilter& part : parts) blocks += part.starts_.size();
  filter.starts_.reserve(blocks + 1);
  filter.bits_.reserve(blocks * kWordsPerBlock);
  for (const ArenaFilter& part : parts) {
    filter.starts_.insert(filter.starts_.end(), part.starts_.begin(), part.starts_.end());
    filter.bits_.insert(filter.bits_.end(), part.bits_.begin(), part.bits_.end());
  }
  filter.arenaBytes_ = index.SearchArena().size();
  filter.starts_.push_back({ranks, static_cast<uint32_t>(filter.arenaBytes_)});
  return filter;
}

bool ArenaFilter::Covers(const FileIndex& index) const {
  return !starts_.empty() && starts_.back().rank == index.size() &&
         arenaBytes_ == index.SearchArena().size();
}

size_t ArenaFilter::BlockOfRank(uint32_t rank) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, rank,
                                      [](uint32_t r, const Start& s) { return r < s.rank; });
  return static_cast<size_t>(after - starts_.begin()) - 1;
}

ArenaFilter::Probe ArenaFilter::ProbeFor(std::string_view word) {
  Probe probe;
  for (size_t i = 1; i < word.size(); ++i) {
    const uint8_t a = kPairByte[static_cast<uint8_t>(word[i - 1])];
    const uint8_t b = kPairByte[static_cast<uint8_t>(word[i])];
    if (a == 0 || b == 0) continue;
    const uint32_t bit = PairBit(a, b);
    const auto index = static_cast<uint32_t>(bit / 64);
    const uint64_t mask = uint64_t{1} << (bit % 64);
    auto same = std::find_if(probe.words.begin(), probe.words.end(),
                             [&](const Probe::Word& w) { return w.index == index; });
    if (same == probe.words.end())
      probe.words.push_back({index, mask});
    else
      same->mask |= mask;
  }
  return probe;
}

void ArenaFilter::SlotRewritten(const FileIndex& index, uint32_t entry, std::string_view slot,
                                size_t arenaBytesBefore) {
  if (starts_.empty() || starts_.back().rank != index.size() || arenaBytes_ != arenaBytesBefore)
    return;  // stale already: it stays so, and the index is scanned whole
  if (entry >= index.size()) return;
  const size_t block = BlockOfRank(entry);  // an entry's number is its rank
  AddBytes(block, slot);
  arenaBytes_ = index.SearchArena().size();
  const auto moved = static_cast<uint32_t>(arenaBytes_ - arenaBytesBefore);  // modulo 2^32
  for (size_t b = block + 1; b < starts_.size(); ++b) starts_[b].offset += moved;
}

}  // namespace hopp
