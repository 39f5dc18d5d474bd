/*
 * Divides recently used paths into a folder list and a file list of limited length, and makes the
 * caption a menu shows for a path.
 */
#include "tray/recent_entries.h"

#include <algorithm>

namespace hopp {

RecentMenuItems SelectRecentItems(std::vector<RecentEntry> entries, int showCount,
                                  bool sortReversed) {
  std::stable_sort(entries.begin(), entries.end(),
                   [sortReversed](const RecentEntry& a, const RecentEntry& b) {
                     return sortReversed ? a.time < b.time : a.time > b.time;
                   });
  RecentMenuItems items;
  // Zero or a negative count gives a limit of 0, and the loop stops at its first entry with both
  // lists empty.
  const size_t limit = showCount > 0 ? static_cast<size_t>(showCount) : 0;
  for (RecentEntry& entry : entries) {
    auto& list = entry.isFolder ? items.folders : items.files;
    // A full list skips its kind while the other may still fill.
    if (list.size() < limit) list.push_back(std::move(entry));
    if (items.folders.size() == limit && items.files.size() == limit) break;
  }
  return items;
}

std::string RecentCaption(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  std::string_view name = path;
  if (slash != std::string_view::npos && path.size() > 1) name = path.substr(slash + 1);
  std::string caption;
  caption.reserve(name.size());
  for (const char c : name) {
    // Without the unsigned cast below, UTF-8 bytes above 0x7f could count as negative and turn
    // into spaces.
    if (c == '&')
      caption += "&&";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      caption += ' ';
    else
      caption += c;
  }
  return caption;
}

}  // namespace hopp
