/*
 * Keeps one row per extension, with its type name, behind a mutex so that threads can share it.
 * KindIndexFor names a new row at once, while RowForExtension leaves the name empty and notes a
 * path for NameNewRows to use later. Both add through AddRow, which takes the lock itself, so they
 * release theirs first. Rows are appended and not moved, so a row number stays good.
 */
#include "index/kind_table.h"

#include "base/errors.h"
#include "base/text_case.h"
#include "index/entry.h"

namespace hopp {

std::string ExtensionOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.d/readme" has no extension, while
  // "/a/x.TXT" gives ".txt".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return LowerCase(path.substr(dot));
}

uint32_t KindTable::KindIndexFor(std::string_view path) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = byExt_.find(ExtensionOf(path)); it != byExt_.end()) return it->second;
  }
  // The platform call may take a while: the window must still be able to read rows meanwhile.
  return AddRow(ExtensionOf(path), typeNames_.GetFileTypeName(std::string(path)));
}

uint32_t KindTable::RowForExtension(std::string_view ext, std::string_view path,
                                    std::vector<NewRow>& newRows) {
  {
    std::lock_guard lock(mutex_);
    // `ext` is used as the key as it stands, so the caller has to have lowered it.
    if (auto it = byExt_.find(ext); it != byExt_.end()) return it->second;
  }
  const uint32_t row = AddRow(ext, {});
  newRows.push_back({row, std::string(path)});
  return row;
}

void KindTable::NameNewRows(const std::vector<NewRow>& newRows) {
  std::vector<std::string> names;
  names.reserve(newRows.size());
  // Names are fetched before the lock is taken, so readers wait only while they are moved in.
  for (const NewRow& n : newRows) names.push_back(typeNames_.GetFileTypeName(n.path));
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < newRows.size(); ++i) rows_[newRows[i].row].TypeName = std::move(names[i]);
}

uint32_t KindTable::AddRow(std::string_view ext, std::string typeName) {
  std::lock_guard lock(mutex_);
  // Looked up again because another thread may have added the extension since the caller's own
  // search; its row wins and this typeName is dropped.
  if (auto it = byExt_.find(ext); it != byExt_.end()) return it->second;
  // Lets kMaxKindIndex itself be the last row: if it were 3, rows 0 to 3 would fit and a fifth
  // would throw.
  if (rows_.size() > kMaxKindIndex) throw UserError("Too many different file extensions to index.");
  rows_.push_back({std::move(typeName), std::string(ext)});
  const auto row = static_cast<uint32_t>(rows_.size() - 1);
  byExt_.emplace(std::string(ext), row);
  return row;
}

TExtName KindTable::Row(uint32_t row) const {
  std::lock_guard lock(mutex_);
  // Returns a copy, which stays valid after the lock is gone; a row out of range throws
  // std::out_of_range.
  return rows_.at(row);
}

std::vector<std::string> KindTable::TypeNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  names.reserve(rows_.size());
  for (const TExtName& row : rows_) names.push_back(row.TypeName);
  return names;
}

size_t KindTable::size() const {
  std::lock_guard lock(mutex_);
  return rows_.size();
}

size_t KindTable::MemoryBytes() const {
  std::lock_guard lock(mutex_);
  size_t bytes = 0;
  for (const auto& r : rows_) bytes += sizeof(TExtName) + r.TypeName.capacity() + r.Ext.capacity();
  // An estimate: each map node is counted as its key object, its row and two pointers, without the
  // key's heap text or the buckets.
  return bytes + byExt_.size() * (sizeof(std::string) + sizeof(uint32_t) + 2 * sizeof(void*));
}

}  // namespace hopp
