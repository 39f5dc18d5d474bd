#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hopp {

// Where row icons come from (the icon theme, in the services layer). Each call appends one
// icon to the caller's icon list, so the n-th call fills slot n of the RowIconCache.
class IconSource {
 public:
  virtual ~IconSource() = default;
  // Slot 0: the icon of a plain folder.
  virtual void AppendFolderIcon() = 0;
  // The icon of a file whose type its name does not tell (no extension).
  virtual void AppendPlainFileIcon() = 0;
  // The small icon of the file or folder at `fullPath` (on-disk bytes).
  virtual void AppendPathIcon(const std::string& fullPath) = 0;
};

struct IconRequest {
  std::string_view name;      // on-disk name bytes
  std::string_view fullPath;  // on-disk full path, handed to the icon source
  uint32_t attr = 0;
  bool executable = false;  // a file with an execute bit
};

// Decides which icon a row shows. Plain folders share slot 0, files without extension one plain
// file icon; every other file shares the icon of the first file shown with its (lower-cased)
// extension.
// Files with an icon of their own (desktop entries, AppImages, executables) and folders with
// further attribute bits (links, read-only) get a slot of their own, kept per path. Slots are
// never removed.
class RowIconCache {
 public:
  explicit RowIconCache(IconSource& source) : source_(source) {}

  // The slot of the row's icon in the icon list that the source fills.
  int SlotFor(const IconRequest& request);

  // Number of slots filled so far.
  int size() const { return slotCount_; }

 private:
  int NewSlot(const std::string& fullPath);
  int FolderSlot();
  int PlainFileSlot();

  IconSource& source_;
  int slotCount_ = 0;
  int plainFileSlot_ = -1;
  std::unordered_map<std::string, int> extensionSlots_;  // key: extension with its dot
  std::unordered_map<std::string, int> ownSlots_;        // key: full path
};

// The cache key of a file name: its extension from the last dot, dot included, lower-cased;
// empty when the name has no dot.
std::string IconKey(std::string_view name);

}  // namespace hopp
