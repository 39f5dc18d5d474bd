#pragma once
#include <cstdint>

namespace hopp {

// Which hits become rows: row r of the result list is hit `first` + r.
struct PageWindow {
  int64_t first = 0;  // the corrected PageStart (also the list's FirstRowNumber)
  int64_t count = 0;  // number of rows; 0 for an empty HitList
};

// The page of hits that FillPage shows. A page holds `listUpCount` + 1 hits; every hit when
// `listUpCount` <= 0, when `all` is set, or when the hits fit. An out-of-range `pageStart`
// is moved so that the last page is always full and ends on the last hit.
PageWindow ComputePageWindow(int64_t hitCount, int64_t listUpCount, int64_t pageStart, bool all);

// The four flat page buttons of the status bar. They are never disabled: any start they
// produce is brought back into range by ComputePageWindow.
enum class PageButton { Top, Back, Next, Last };

// PageStart after a click on `button`, before FillPage corrects it.
int64_t PageStartAfter(PageButton button, int64_t pageStart, int64_t listUpCount, int64_t hitCount);

// The paging part of the search state.
struct PagingState {
  int64_t pageStart = 0;
  bool showAllHits = false;
};

// FillPage's arithmetic: computes the window and stores the corrected start in `state`.
PageWindow FillPageWindow(PagingState& state, int64_t hitCount, int64_t listUpCount, bool all);

// A page button: moves the start, then fills with `all` clear whatever ShowAllHits holds.
PageWindow ClickPageButton(PagingState& state, PageButton button, int64_t hitCount,
                           int64_t listUpCount);

// "Show All": toggles ShowAllHits and fills with its new value; the start is left to FillPage.
PageWindow ToggleShowAll(PagingState& state, int64_t hitCount, int64_t listUpCount);

}  // namespace hopp
