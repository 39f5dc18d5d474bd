#include "index/file_index.h"

#include <cstring>

#include "shell/errors.h"
#include "shell/text_case.h"

namespace hopp {
namespace {

std::string_view CString(const std::string& arena, uint32_t offset) {
  const char* p = arena.data() + offset;
  return {p, std::strlen(p)};
}

}  // namespace

std::string_view FileIndex::Name(uint32_t entry) const {
  const AList& e = entries_[entry];
  return CString(e.nameInSearchArena ? searchArena_ : names_, e.NameOffset);
}

std::string_view FileIndex::LowerName(uint32_t entry) const {
  return CString(searchArena_, entries_[entry].LowerOffset);
}

std::string FileIndex::FolderPath(uint32_t row) const {
  // Collect the chain up to the target row without recursion; trees can be very deep.
  std::vector<uint32_t> chain;
  for (uint32_t r = row; !dirs_.IsTarget(r); r = dirs_.Parent(r)) chain.push_back(r);
  const uint32_t target = chain.empty() ? row : dirs_.Parent(chain.back());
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
  if (newName.empty() || newName.find('\0') != std::string_view::npos ||
      newName.find('/') != std::string_view::npos)
    throw UserError("Invalid file name.");
  AList& e = entries_[entry];
  if (names_.size() + newName.size() + 1 > UINT32_MAX) throw UserError("The index is full.");
  e.NameOffset = static_cast<uint32_t>(names_.size());
  e.nameInSearchArena = 0;
  names_.append(newName);
  names_.push_back('\0');

  // Replace the lowered name in place within the arena and shift the later ranks.
  const std::string lower = LowerCase(newName);
  const uint32_t start = e.LowerOffset;
  const size_t oldLen = std::strlen(searchArena_.data() + start);
  if (searchArena_.size() - oldLen + lower.size() > UINT32_MAX)
    throw UserError("The index is full.");
  searchArena_.replace(start, oldLen, lower);
  const int64_t delta = static_cast<int64_t>(lower.size()) - static_cast<int64_t>(oldLen);
  if (delta == 0) return;
  for (AList& other : entries_) {
    if (other.LowerOffset > start)
      other.LowerOffset = static_cast<uint32_t>(other.LowerOffset + delta);
    if (other.nameInSearchArena && other.NameOffset > start)
      other.NameOffset = static_cast<uint32_t>(other.NameOffset + delta);
  }
}

size_t FileIndex::MemoryBytes() const {
  return entries_.capacity() * sizeof(AList) + names_.capacity() + searchArena_.capacity() +
         newestFirst_.capacity() * sizeof(uint32_t) + dirs_.MemoryBytes();
}

}  // namespace hopp
