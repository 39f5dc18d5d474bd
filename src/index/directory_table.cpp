/*
 * Lays out, empties, renumbers and measures the folder rows; the top bit of a row tells target
 * numbers from entry numbers.
 */
#include "index/directory_table.h"

namespace hopp {

void DirectoryTable::ResetRows(size_t rows, std::vector<std::string> targetsWithSlash) {
  rows_.assign(rows, kTargetBit);
  targets_ = std::move(targetsWithSlash);
}

void DirectoryTable::Clear() {
  rows_.clear();
  targets_.clear();
}

void DirectoryTable::RenumberEntries(const std::vector<uint32_t>& newNumber) {
  // Target rows hold an index into targets_, which a renumbering of entries must not touch.
  for (uint32_t& row : rows_)
    if (!(row & kTargetBit)) row = newNumber[row];
}

size_t DirectoryTable::MemoryBytes() const {
  size_t bytes = rows_.capacity() * sizeof(uint32_t) + targets_.capacity() * sizeof(std::string);
  for (const auto& t : targets_) bytes += t.capacity();
  return bytes;
}

}  // namespace hopp
