#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "index/file_index.h"
#include "search/query.h"

namespace hopp {

// The on-disk full path of hit `position` of `hits`. Throws std::out_of_range for a position
// past the end (a stale row must not read another entry's memory).
std::string GetHitPath(const FileIndex& index, const HitList& hits, size_t position);

// The paths of the selected rows of the page that starts at hit `pageStart`, top row first,
// whatever order `selectedRows` lists them in.
std::vector<std::string> SelectedHitPaths(const FileIndex& index, const HitList& hits,
                                          size_t pageStart, std::vector<size_t> selectedRows);

// The rows of the page of `rowCount` rows at hit `pageStart` whose hits have one of `paths`
// (full paths as GetHitPath gives them), top row first: where rows went once the hits changed.
std::vector<size_t> RowsOfHitPaths(const FileIndex& index, const HitList& hits, size_t pageStart,
                                   size_t rowCount, const std::vector<std::string>& paths);

// The folder that holds `path`: everything before its last "/", or "/" when that is the
// root's ("/home/ann/a.txt" gives "/home/ann", "/a.txt" gives "/"). Empty when the path has
// no "/".
std::string UpperFolder(std::string_view path);

}  // namespace hopp
