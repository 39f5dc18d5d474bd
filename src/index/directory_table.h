#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hopp {

class FileIndex;

// One row per folder a walk entered. A folder row holds only the index entry of the folder, not
// its path text, so that a million entries do not carry a hundred thousand path strings; its
// parent row is that entry's own DirIndex (FileIndex::ParentRow). A target's row names the target
// path itself.
class DirectoryTable {
 public:
  void Clear();
  // For laying every row out at once, on several threads: `rows` rows, each then set once.
  void ResetRows(size_t rows, std::vector<std::string> targetsWithSlash);
  void SetFolderRow(uint32_t row, uint32_t folderEntry) { rows_[row] = folderEntry; }
  void SetTargetRow(uint32_t row, uint32_t target) { rows_[row] = target | kTargetBit; }
  // Folder rows then name entry newNumber[e] where they named e; target rows stay.
  void RenumberEntries(const std::vector<uint32_t>& newNumber);

  size_t size() const { return rows_.size(); }
  // For a target row: the target's index in Targets(); else the folder's entry.
  uint32_t Entry(uint32_t row) const { return rows_[row] & ~kTargetBit; }
  bool IsTarget(uint32_t row) const { return (rows_[row] & kTargetBit) != 0; }
  const std::vector<std::string>& Targets() const { return targets_; }
  size_t MemoryBytes() const;

 private:
  // Entry numbers stay below 2^31: every entry takes at least two bytes of an arena whose size
  // stays below 2^32.
  static constexpr uint32_t kTargetBit = 1u << 31;
  std::vector<uint32_t> rows_;
  std::vector<std::string> targets_;  // on-disk spelling, ending with "/"
};

}  // namespace hopp
