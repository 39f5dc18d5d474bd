#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hopp {

class FileIndex;

// One row per folder a walk entered. A row stores its parent row and the index entry of the
// folder instead of the path text, so that a million entries do not carry a hundred thousand
// path strings; a target's row holds the target path itself.
class DirectoryTable {
 public:
  static constexpr uint32_t kNoParent = UINT32_MAX;

  uint32_t AddTarget(std::string pathWithSlash);
  uint32_t AddFolder(uint32_t parentRow, uint32_t folderEntry);
  void Clear();
  // For laying every row out at once, on several threads: `rows` rows, each then set once.
  void ResetRows(size_t rows, std::vector<std::string> targetsWithSlash);
  void SetRow(uint32_t row, uint32_t parentRow, uint32_t entry) { rows_[row] = {parentRow, entry}; }
  // Folder rows then name entry newNumber[e] where they named e; target rows stay.
  void RenumberEntries(const std::vector<uint32_t>& newNumber);

  size_t size() const { return rows_.size(); }
  uint32_t Parent(uint32_t row) const { return rows_[row].parent; }
  // For a target row: the target's index in Targets(); else the folder's entry.
  uint32_t Entry(uint32_t row) const { return rows_[row].entry; }
  bool IsTarget(uint32_t row) const { return rows_[row].parent == kNoParent; }
  const std::vector<std::string>& Targets() const { return targets_; }
  size_t MemoryBytes() const;

 private:
  struct Row {
    uint32_t parent;
    uint32_t entry;
  };
  std::vector<Row> rows_;
  std::vector<std::string> targets_;  // on-disk spelling, ending with "/"
};

}  // namespace hopp
