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
  if (slot_count_ == 0) {
    source_.AppendFolderIcon();
    slot_count_ = 1;
    extension_slots_.emplace(std::string(), 0);
  }
  return 0;
}

int RowIconCache::NewSlot(const std::string& full_path) {
  source_.AppendPathIcon(full_path);  // first, so a throwing source leaves no slot behind
  return slot_count_++;
}

int RowIconCache::SlotFor(const IconRequest& request) {
  FolderSlot();
  if (request.attr == kFolderAttr) return 0;
  const std::string key = (request.attr & kFolderAttr) ? std::string() : IconKey(request.name);
  const std::string full_path(request.full_path);
  if (HasOwnIcon(request, key)) {
    // Kept per path, so paging back and forth over the same rows does not grow the list.
    if (auto it = own_slots_.find(full_path); it != own_slots_.end()) return it->second;
    const int slot = NewSlot(full_path);
    own_slots_.emplace(full_path, slot);
    return slot;
  }
  if (auto it = extension_slots_.find(key); it != extension_slots_.end()) return it->second;
  const int slot = NewSlot(full_path);
  extension_slots_.emplace(key, slot);
  return slot;
}

}  // namespace hopp
