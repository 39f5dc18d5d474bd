#include "actions/hit_path.h"

#include <algorithm>

namespace hopp {

std::string GetHitPath(const FileIndex& index, const HitList& hits, size_t position) {
  return index.FullPath(hits.at(position));
}

std::vector<std::string> SelectedHitPaths(const FileIndex& index, const HitList& hits,
                                          size_t pageStart, std::vector<size_t> selectedRows) {
  std::sort(selectedRows.begin(), selectedRows.end());
  selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
  std::vector<std::string> paths;
  for (size_t row : selectedRows) paths.push_back(GetHitPath(index, hits, pageStart + row));
  return paths;
}

std::string UpperFolder(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

}  // namespace hopp
