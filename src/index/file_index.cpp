/*
 * Resolves entry numbers and folder rows to names, paths, sizes and times, and rewrites a name in
 * place. Name lookups go through RankOffset to find a slot and SlotAt to split it; paths are put
 * together by climbing the DirIndex links to a target row. Rename edits the arena, then the
 * filter, then the later slot bases; these disagree until it returns, so no other thread may read
 * meanwhile. It also invalidates views handed out by Name and ScanName.
 */
#include "index/file_index.h"

#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/text_case.h"

namespace hopp {
namespace {

// The two parts of a slot: the spelling the scan matches and the on-disk name, the same bytes
// unless lowering changed more than A-Z.
struct Slot {
  std::string_view scanned, onDisk;
};

Slot SlotAt(const std::string& arena, uint32_t offset) {
  const char* p = arena.data() + offset;
  const std::string_view whole(p, std::strlen(p));
  const size_t separator = whole.find(FileIndex::kSpellingSeparator);
  if (separator == std::string_view::npos) return {whole, whole};
  return {whole.substr(0, separator), whole.substr(separator + 1)};
}

// If LowerCase turns "É.TXT" into "é.txt", the slot is "é.txt/É.TXT"; "README.md" is stored as it
// stands.
std::string SlotText(std::string_view name, const std::string& lower) {
  if (FileIndex::LowersByAsciiAlone(name, lower)) return std::string(name);
  std::string slot = lower;
  slot.push_back(FileIndex::kSpellingSeparator);
  slot.append(name);
  return slot;
}

}  // namespace

uint32_t FileIndex::RankOffset(uint32_t rank) const {
  if (rank >= entries_.size()) return static_cast<uint32_t>(searchArena_.size());
  uint32_t offset = slotBases_[rank / kRanksPerBase];
  // Rank 35 starts from slotBases_[2], the offset of rank 32, and steps over three slots; a lookup
  // takes 15 steps at most.
  for (uint32_t k = rank % kRanksPerBase; k > 0; --k) offset = NextSlot(offset);
  return offset;
}

std::string_view FileIndex::Name(uint32_t entry) const {
  return SlotAt(searchArena_, RankOffset(entry)).onDisk;
}

std::string_view FileIndex::ScanName(uint32_t entry) const {
  return SlotAt(searchArena_, RankOffset(entry)).scanned;
}

void FileIndex::AppendLowerName(std::string& out, uint32_t entry) const {
  const Slot slot = SlotAt(searchArena_, RankOffset(entry));
  const size_t start = out.size();
  out.append(slot.scanned);
  // SlotAt returns the same view twice for a slot with a single spelling, so equal pointers
  // identify it.
  if (slot.scanned.data() == slot.onDisk.data())  // one spelling: lowered by folding A-Z
    for (size_t i = start; i < out.size(); ++i) out[i] = AsciiLower(out[i]);
}

std::string FileIndex::LowerName(uint32_t entry) const {
  std::string lower;
  AppendLowerName(lower, entry);
  return lower;
}

bool FileIndex::LowersByAsciiAlone(std::string_view name, std::string_view lowered) {
  if (name.size() != lowered.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (AsciiLower(name[i]) != lowered[i]) return false;
  return true;
}

std::string FileIndex::FolderPath(uint32_t row) const {
  // Collect the chain up to the target row without recursion; trees can be very deep.
  std::vector<uint32_t> chain;
  for (uint32_t r = row; !dirs_.IsTarget(r); r = ParentRow(r)) chain.push_back(r);
  // The last row collected lies directly under the target; an empty chain means `row` is itself
  // the target.
  const uint32_t target = chain.empty() ? row : ParentRow(chain.back());
  std::string path = dirs_.Targets()[dirs_.Entry(target)];
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += Name(dirs_.Entry(*it));
    path += '/';
  }
  return path;
}

std::string FileIndex::LowerFolderPath(uint32_t row) const {
  return LowerCase(FolderPath(row));
}

std::string FileIndex::FullPath(uint32_t entry) const {
  std::string path = FolderPath(entries_[entry].DirIndex);
  path += Name(entry);
  return path;
}

void FileIndex::Rename(uint32_t entry, std::string_view newName) {
  // A NUL would end the slot early, and "/" would split it into two spellings.
  if (newName.empty() || newName.find('\0') != std::string_view::npos ||
      newName.find('/') != std::string_view::npos)
    throw UserError("Invalid file name.");
  const std::string slot = SlotText(newName, LowerCase(newName));
  const uint32_t start = RankOffset(entry);
  // Covers both spellings but not the closing NUL, which stays in place.
  const size_t oldLength = std::strlen(searchArena_.data() + start);
  if (searchArena_.size() - oldLength + slot.size() >= UINT32_MAX)
    throw UserError("The index is full.");
  const size_t arenaBefore = searchArena_.size();
  searchArena_.replace(start, oldLength, slot);
  filter_.SlotRewritten(*this, entry, slot, arenaBefore);
  // A slot shortened by 3 bytes gives 2^32 - 3, and adding that to a base wraps round to subtract
  // 3.
  const auto moved = static_cast<uint32_t>(searchArena_.size() - arenaBefore);  // modulo 2^32
  // Renaming entry 20 leaves bases 0 and 1 alone, as rank 16 starts before it, and shifts base 2
  // onward.
  for (size_t b = entry / kRanksPerBase + 1; b < slotBases_.size(); ++b) slotBases_[b] += moved;
}

int64_t FileIndex::SizeInTable(uint32_t entry) const {
  const auto big = std::lower_bound(bigSizes_.begin(), bigSizes_.end(), entry,
                                    [](const BigSize& b, uint32_t e) { return b.entry < e; });
  return big != bigSizes_.end() && big->entry == entry ? big->size : 0;
}

uint16_t FileIndex::TimeHighInRuns(uint32_t entry) const {
  const auto after =
      std::upper_bound(timeRuns_.begin(), timeRuns_.end(), entry,
                       [](uint32_t e, const TimeRun& run) { return e < run.firstRank; });
  // The run before the first one that starts past the entry covers it: with runs from ranks 0 and
  // 500, entry 499 takes the first.
  return after == timeRuns_.begin() ? 0 : std::prev(after)->high;
}

size_t FileIndex::MemoryBytes() const {
  return entries_.capacity() * sizeof(AList) + bigSizes_.capacity() * sizeof(BigSize) +
         timeRuns_.capacity() * sizeof(TimeRun) + searchArena_.capacity() +
         (slotBases_.capacity() + foldersNewestFirst_.capacity()) * sizeof(uint32_t) +
         dirs_.MemoryBytes() + filter_.MemoryBytes();
}

}  // namespace hopp
