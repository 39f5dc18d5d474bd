/*
 * Translates between rows of a page, positions in the hit list and full paths, in both directions,
 * and cuts a path down to its folder.
 */
#include "actions/hit_path.h"

#include <algorithm>
#include <unordered_set>

namespace hopp {

std::string GetHitPath(const FileIndex& index, const HitList& hits, size_t position) {
  return index.FullPath(hits.at(position));
}

std::vector<std::string> SelectedHitPaths(const FileIndex& index, const HitList& hits,
                                          size_t pageStart, std::vector<size_t> selectedRows) {
  std::sort(selectedRows.begin(), selectedRows.end());
  // Duplicates are neighbours once sorted: rows 5, 2, 5 on a page that starts at 100 become hits
  // 102 and 105.
  selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
  std::vector<std::string> paths;
  for (size_t row : selectedRows) paths.push_back(GetHitPath(index, hits, pageStart + row));
  return paths;
}

std::vector<size_t> RowsOfHitPaths(const FileIndex& index, const HitList& hits, size_t pageStart,
                                   size_t rowCount, const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  // Both sets hold views into the strings of paths, which outlives them.
  const std::unordered_set<std::string_view> wanted(paths.begin(), paths.end());
  // The name is compared first: a page of every hit would otherwise build a path per row.
  std::unordered_set<std::string_view> names;
  for (const std::string_view path : wanted) names.insert(path.substr(path.rfind('/') + 1));
  std::vector<size_t> rows;
  // A short last page ends with the hits: with 230 hits, a page of 100 rows at 200 stops at 230. A
  // start past the end gives no rows.
  const size_t end = std::min(hits.size(), pageStart + rowCount);
  for (size_t position = pageStart; position < end; ++position) {
    const uint32_t entry = hits[position];
    if (names.count(index.Name(entry)) && wanted.count(index.FullPath(entry)))
      rows.push_back(position - pageStart);
  }
  return rows;
}

std::string UpperFolder(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

}  // namespace hopp
