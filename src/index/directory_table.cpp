#include "index/directory_table.h"

namespace hopp {

uint32_t DirectoryTable::AddTarget(std::string pathWithSlash) {
  targets_.push_back(std::move(pathWithSlash));
  rows_.push_back({kNoParent, static_cast<uint32_t>(targets_.size() - 1)});
  return static_cast<uint32_t>(rows_.size() - 1);
}

uint32_t DirectoryTable::AddFolder(uint32_t parentRow, uint32_t folderEntry) {
  rows_.push_back({parentRow, folderEntry});
  return static_cast<uint32_t>(rows_.size() - 1);
}

void DirectoryTable::ResetRows(size_t rows, std::vector<std::string> targetsWithSlash) {
  rows_.assign(rows, {kNoParent, 0});
  targets_ = std::move(targetsWithSlash);
}

void DirectoryTable::Clear() {
  rows_.clear();
  targets_.clear();
}

void DirectoryTable::RenumberEntries(const std::vector<uint32_t>& newNumber) {
  for (Row& row : rows_)
    if (row.parent != kNoParent) row.entry = newNumber[row.entry];
}

size_t DirectoryTable::MemoryBytes() const {
  size_t bytes = rows_.capacity() * sizeof(Row) + targets_.capacity() * sizeof(std::string);
  for (const auto& t : targets_) bytes += t.capacity();
  return bytes;
}

}  // namespace hopp
