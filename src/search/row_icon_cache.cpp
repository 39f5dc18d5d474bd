#include "search/row_icon_cache.h"

#include "base/text_case.h"

namespace hopp {
namespace {

constexpr uint32_t kFolderAttr = 0x10;

bool HasOwnIcon(const IconRequest& request, const std::string& key) {
  if (request.attr & kFolderAttr) return request.attr != kFolderAttr;
  return request.executable || key == ".desktop" || key == ".appimage";
}

}  // namespace

std::string IconKey(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return LowerCase(name.substr(dot));
}

int RowIconCache::FolderSlot() {
  if (slotCount_ == 0) {
    source_.AppendFolderIcon();
    slotCount_ = 1;
  }
  return 0;
}

int RowIconCache::NewSlot(const std::string& fullPath) {
  source_.AppendPathIcon(fullPath);  // first, so a throwing source leaves no slot behind
  return slotCount_++;
}

int RowIconCache::PlainFileSlot() {
  if (plainFileSlot_ < 0) {
    source_.AppendPlainFileIcon();
    plainFileSlot_ = slotCount_++;
  }
  return plainFileSlot_;
}

int RowIconCache::SlotFor(const IconRequest& request) {
  FolderSlot();
  if (request.attr == kFolderAttr) return 0;
  const std::string key = (request.attr & kFolderAttr) ? std::string() : IconKey(request.name);
  const std::string fullPath(request.fullPath);
  if (HasOwnIcon(request, key)) {
    // Kept per path, so paging back and forth over the same rows does not grow the list.
    if (auto it = ownSlots_.find(fullPath); it != ownSlots_.end()) return it->second;
    const int slot = NewSlot(fullPath);
    ownSlots_.emplace(fullPath, slot);
    return slot;
  }
  if (key.empty()) return PlainFileSlot();  // a file without extension is no folder
  if (auto it = extensionSlots_.find(key); it != extensionSlots_.end()) return it->second;
  const int slot = NewSlot(fullPath);
  extensionSlots_.emplace(key, slot);
  return slot;
}

}  // namespace hopp
