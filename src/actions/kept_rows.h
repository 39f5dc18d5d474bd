#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "index/file_index.h"
#include "search/page_window.h"
#include "search/query.h"

namespace hopp {

// More chosen rows than this (but not all) are let go: finding them again by path costs the
// window a frame at every change.
inline constexpr size_t kMaxKeptRows = 10000;

// The chosen rows and the current row of the result list by path, so that a change of the hits
// under them (the live index) keeps them.
struct KeptRows {
  bool all = false;  // every row was chosen (Ctrl+A): all rows are chosen again
  std::vector<std::string> selected;
  std::string current;  // empty for none
};

// What rows `chosen` (any order) and `currentRow` (-1 for none) of the page `page` of `hits`
// hold. Nothing is kept while no row is chosen.
KeptRows KeepRows(const FileIndex& index, const HitList& hits, const PageWindow& page,
                  std::vector<int> chosen, int64_t currentRow);

// Where the kept rows are on the page `page` of `hits` now; what is gone has no row.
struct FoundRows {
  bool all = false;            // choose every row
  std::vector<size_t> chosen;  // top first
  std::optional<size_t> current;
};
FoundRows FindKeptRows(const FileIndex& index, const HitList& hits, const PageWindow& page,
                       const KeptRows& kept);

}  // namespace hopp
