#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "index/arena_filter.h"
#include "index/directory_table.h"
#include "index/entry.h"

namespace hopp {

// The in-memory index of one rebuild: entries numbered newest first (equal times keep the walk's
// pre-order), the DirectoryTable, and the search arena, which holds one slot per entry in the
// same order, so that one pass over it yields hits already in time order and an entry's number
// is its rank. A slot is the on-disk name when lowering it changes no byte but A-Z (most names:
// "README.md", "IMG_0001.JPG"); the scan matches those with A-Z folded. Otherwise it is the
// lowered name, "/" and the on-disk name. Then NUL: "/" and NUL never occur in a name, so neither
// can be mistaken for part of one. Entries hold no offset into the arena: a table keeps the offset
// of every kRanksPerBase-th slot, and the slots between are found by their NULs.
class FileIndex {
 public:
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const AList& operator[](size_t i) const { return entries_[i]; }
  const std::vector<AList>& Entries() const { return entries_; }
  const DirectoryTable& Directories() const { return dirs_; }
  // The row of the folder that holds folder row `row`'s folder; not for a target row.
  uint32_t ParentRow(uint32_t row) const { return entries_[dirs_.Entry(row)].DirIndex; }
  // Modification time of an entry, nanoseconds since the epoch.
  int64_t Time(uint32_t entry) const {
    return JoinTime(TimeHighAt(entry), entries_[entry].TimeLow);
  }
  // Bytes of an entry's file.
  int64_t Size(uint32_t entry) const {
    const uint32_t low = entries_[entry].SizeLow;
    return low == kSizeInTable ? SizeInTable(entry) : int64_t{low};
  }

  std::string_view Name(uint32_t entry) const;  // as on disk
  std::string LowerName(uint32_t entry) const;
  void AppendLowerName(std::string& out, uint32_t entry) const;
  // The slot's first spelling: the lowered name or, where lowering changes only A-Z, the
  // on-disk one. Either folds to the lowered name by A-Z alone, so comparisons that fold A-Z
  // and searches that fold A-Z may use it in place of the lowered name.
  std::string_view ScanName(uint32_t entry) const;
  // Folder path of a DirectoryTable row, ending with "/", as on disk or lowered.
  std::string FolderPath(uint32_t row) const;
  std::string LowerFolderPath(uint32_t row) const;
  // The on-disk full path of an entry: its folder row followed by its name.
  std::string FullPath(uint32_t entry) const;

  // The folders among them, in the same order: what "$f" lists, without a pass over every entry.
  const std::vector<uint32_t>& FoldersNewestFirst() const { return foldersNewestFirst_; }
  std::string_view SearchArena() const { return searchArena_; }
  // Offset of rank k's slot in the search arena, k <= size() (the end of the arena).
  uint32_t RankOffset(uint32_t rank) const;
  // Offset of the slot after the one at `offset`.
  uint32_t NextSlot(uint32_t offset) const {
    return offset + static_cast<uint32_t>(std::strlen(searchArena_.data() + offset)) + 1;
  }
  static constexpr uint32_t kRanksPerBase = 16;
  static constexpr char kSpellingSeparator = '/';
  // Whether a slot of `name` is the name alone: `lowered` (its LowerCase) is `name` with A-Z
  // folded and nothing else changed.
  static bool LowersByAsciiAlone(std::string_view name, std::string_view lowered);
  // Which blocks of the arena may hold a word.
  const ArenaFilter& Filter() const { return filter_; }

  // Gives the entry a new on-disk name (after a rename on disk); both spellings follow it.
  void Rename(uint32_t entry, std::string_view newName);

  // Bytes held by the index itself: entries, big sizes, time runs, arena, order, directory rows and
  // the filter.
  size_t MemoryBytes() const;

 private:
  int64_t SizeInTable(uint32_t entry) const;
  // The top 16 bits of the times, from each run's first rank on.
  struct TimeRun {
    uint32_t firstRank;
    uint16_t high;
  };
  uint16_t TimeHighAt(uint32_t entry) const {
    if (timeRuns_.size() == 1) return timeRuns_[0].high;
    return TimeHighInRuns(entry);
  }
  uint16_t TimeHighInRuns(uint32_t entry) const;
  // Keeps the top bits of every entry's time; highOf(rank) gives them, ranks in order.
  template <typename HighOf>
  void SetTimeRuns(HighOf highOf) {
    timeRuns_.clear();
    for (uint32_t rank = 0; rank < entries_.size(); ++rank) {
      const uint16_t high = highOf(rank);
      if (timeRuns_.empty() || timeRuns_.back().high != high) timeRuns_.push_back({rank, high});
    }
  }

  friend class IndexAssembler;
  friend class IndexPatch;
  std::vector<AList> entries_;
  std::string searchArena_;          // slots, newest first
  std::vector<uint32_t> slotBases_;  // offset of rank k * kRanksPerBase's slot
  std::vector<uint32_t> foldersNewestFirst_;
  std::vector<BigSize> bigSizes_;  // sorted by entry
  std::vector<TimeRun> timeRuns_;  // by first rank
  DirectoryTable dirs_;
  ArenaFilter filter_;
};

}  // namespace hopp
