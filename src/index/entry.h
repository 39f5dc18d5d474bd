#pragma once
#include <cstdint>

namespace hopp {

// Attribute bits with the values the settings and the rules of the program test.
inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrFolder = 0x10;
inline constexpr uint32_t kAttrLink = 0x400;

// One index entry: 17 bytes, no pointers, packed so that a million entries stay small (the bit
// fields share their bytes). The name lives in the search arena of the FileIndex, in the slot of
// the entry's own number: entries are numbered newest first, as the arena is laid out.
struct __attribute__((packed)) AList {
  // Modification time in nanoseconds since the epoch, its low 48 bits: the top 16 change once
  // in 3.3 days, and entries are sorted by time, so the FileIndex keeps them per run of ranks.
  // Read times through FileIndex::Time.
  uint64_t TimeLow : 48 = 0;
  // Bytes; folders and links report 0. Sizes from 4 GiB on are rare: the FileIndex keeps them
  // in a side table and this holds kSizeInTable. Read sizes through FileIndex::Size.
  uint32_t SizeLow = 0;
  uint32_t KindIndex : 21 = 0;  // two million kinds: one per extension at most
  uint32_t folder : 1 = 0;
  uint32_t readOnly : 1 = 0;
  uint32_t link : 1 = 0;
  uint32_t DirIndex = 0;  // DirectoryTable row of the folder holding the entry

  uint32_t Attr() const {
    return (folder ? kAttrFolder : 0) | (readOnly ? kAttrReadOnly : 0) | (link ? kAttrLink : 0);
  }
  bool IsFolder() const { return folder; }
};
static_assert(sizeof(AList) == 17);

inline constexpr int64_t kMaxEntrySize = (int64_t{1} << 47) - 1;
inline constexpr uint32_t kSizeInTable = UINT32_MAX;
inline constexpr uint32_t kMaxKindIndex = (1u << 21) - 1;

inline constexpr int kTimeLowBits = 48;
inline uint16_t TimeHigh(int64_t time) {
  return static_cast<uint16_t>(static_cast<uint64_t>(time) >> kTimeLowBits);
}
inline uint64_t TimeLowOf(int64_t time) {
  return static_cast<uint64_t>(time) & ((uint64_t{1} << kTimeLowBits) - 1);
}
inline int64_t JoinTime(uint16_t high, uint64_t low) {
  return static_cast<int64_t>((uint64_t{high} << kTimeLowBits) | low);
}

// An entry's size from 4 GiB on, by entry number.
struct BigSize {
  uint32_t entry;
  int64_t size;
};

// Stores a size in `e`, or marks it as big and returns true: keeping its BigSize is then the
// caller's job.
inline bool StoreSize(AList& e, int64_t size) {
  const bool big = size >= int64_t{kSizeInTable};
  e.SizeLow = big ? kSizeInTable : static_cast<uint32_t>(size);
  return big;
}

}  // namespace hopp
