#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "index/file_index.h"

namespace hopp::test {

using IndexRow = std::tuple<int64_t, int64_t, uint32_t, uint32_t>;  // size, time, attributes, kind

// An index's entries by full path, as two indexes of the same tree must agree on them however
// each was made.
inline std::map<std::string, IndexRow> IndexRows(const FileIndex& index) {
  std::map<std::string, IndexRow> rows;
  for (uint32_t i = 0; i < index.size(); ++i)
    rows[index.FullPath(i)] = {index.Size(i), index.Time(i), index[i].Attr(), index[i].KindIndex};
  return rows;
}

// An index's full paths by rank: newest first, equal times in the walk's order.
inline std::vector<std::string> RankedPaths(const FileIndex& index) {
  std::vector<std::string> paths;
  paths.reserve(index.size());
  for (uint32_t i = 0; i < index.size(); ++i) paths.push_back(index.FullPath(i));
  return paths;
}

}  // namespace hopp::test
