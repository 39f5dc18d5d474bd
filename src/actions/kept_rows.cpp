/*
 * Carries a selection across a change of the hits: KeepRows turns row numbers of one page into
 * paths beforehand, and FindKeptRows looks those paths up on the page as it is afterwards.
 * KeptRows is all that passes between the two.
 */
#include "actions/kept_rows.h"

#include <algorithm>

#include "actions/hit_path.h"

namespace hopp {

KeptRows KeepRows(const FileIndex& index, const HitList& hits, const PageWindow& page,
                  std::vector<int> chosen, int64_t currentRow) {
  KeptRows kept;
  if (chosen.empty()) return kept;
  // Rows count from the page's start: with page.first 200, row 3 is hit 203, which must also lie
  // within `hits`.
  const int64_t currentHit = page.first + currentRow;
  if (currentRow >= 0 && currentRow < page.count && currentHit < static_cast<int64_t>(hits.size()))
    kept.current = index.FullPath(hits[static_cast<size_t>(currentHit)]);
  std::sort(chosen.begin(), chosen.end());
  // Drops only neighbours, hence the sort; a row listed twice would otherwise distort the
  // comparison with page.count.
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  kept.all = static_cast<int64_t>(chosen.size()) == page.count;
  // The current row's path is already kept here, even when the selection is let go.
  if (kept.all || chosen.size() > kMaxKeptRows) return kept;
  const std::vector<size_t> rows(chosen.begin(), chosen.end());
  kept.selected = SelectedHitPaths(index, hits, static_cast<size_t>(page.first), rows);
  return kept;
}

FoundRows FindKeptRows(const FileIndex& index, const HitList& hits, const PageWindow& page,
                       const KeptRows& kept) {
  FoundRows found;
  const size_t first = static_cast<size_t>(page.first);
  const size_t count = static_cast<size_t>(page.count);
  if (!kept.current.empty()) {
    const std::vector<size_t> current = RowsOfHitPaths(index, hits, first, count, {kept.current});
    if (!current.empty()) found.current = current.front();
  }
  found.all = kept.all;
  if (!kept.all) found.chosen = RowsOfHitPaths(index, hits, first, count, kept.selected);
  return found;
}

}  // namespace hopp
