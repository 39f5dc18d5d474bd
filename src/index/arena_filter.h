#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace hopp {

class FileIndex;
class WorkerPool;

// For every block of the search arena, a small bitmap of the byte pairs it holds, so that a scan
// reads only the blocks that may hold a word: a rare word then costs a pass over the bitmaps
// instead of one over every name. A block is a run of whole slots, about kBlockBytes long.
//
// The filter knows nothing of a slot's layout. It assumes only what the scans assume: slots
// follow one another in rank order, each ending with its only NUL, and a word found in a slot
// occurs there as contiguous bytes, equal to it up to ASCII case. Pairs are hashed with A-Z
// folded, so both spellings of a name share their bits, and pairs that hold NUL or "/" are left
// out, since no word that reaches a name scan holds either.
class ArenaFilter {
 public:
  static constexpr size_t kBlockBytes = 1024;
  static constexpr size_t kBitsPerBlock = 256;

  // The bits a word needs in a block: one per distinct pair of its bytes.
  struct Probe {
    struct Word {
      uint32_t index;  // within the block's bitmap
      uint64_t mask;
    };
    std::vector<Word> words;
    bool Filters() const { return !words.empty(); }  // a word of one byte has no pair
  };

  static ArenaFilter Build(const FileIndex& index, WorkerPool& pool);

  // Whether the filter was built for `index` as it is: an index made some other way, or whose
  // arena was changed without telling the filter, is scanned whole.
  bool Covers(const FileIndex& index) const;

  size_t Blocks() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  // Block b holds the slots of ranks [FirstRank(b), FirstRank(b + 1)), which fill the arena's
  // bytes [Offset(b), Offset(b + 1)); b may be Blocks(), the end.
  uint32_t FirstRank(size_t block) const { return starts_[block].rank; }
  uint32_t Offset(size_t block) const { return starts_[block].offset; }
  size_t BlockOfRank(uint32_t rank) const;

  static Probe ProbeFor(std::string_view word);
  bool MayHold(size_t block, const Probe& probe) const {
    const uint64_t* bits = &bits_[block * kWordsPerBlock];
    for (const Probe::Word& w : probe.words)
      if ((bits[w.index] & w.mask) != w.mask) return false;
    return true;
  }

  // After the slot of `entry` was rewritten in place as `slot` (a rename), the arena having held
  // `arenaBytesBefore` bytes: its block learns the new pairs and the later blocks move.
  void SlotRewritten(const FileIndex& index, uint32_t entry, std::string_view slot,
                     size_t arenaBytesBefore);

  size_t MemoryBytes() const {
    return starts_.capacity() * sizeof(Start) + bits_.capacity() * sizeof(uint64_t);
  }

 private:
  static constexpr size_t kWordsPerBlock = kBitsPerBlock / 64;
  void AddBytes(size_t block, std::string_view bytes);

  struct Start {
    uint32_t rank, offset;
  };
  std::vector<Start> starts_;   // per block, then the number of ranks and the arena's size
  std::vector<uint64_t> bits_;  // kWordsPerBlock per block
  size_t arenaBytes_ = 0;       // the arena's size when built or last told of a change
};

}  // namespace hopp
