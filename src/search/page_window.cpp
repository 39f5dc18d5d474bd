/*
 * Works out which run of hits a result page shows and moves that run as paging buttons are
 * clicked. A click first yields a raw start that may lie outside the list; the window computation
 * then clamps it, and the clamped start is stored back in the paging state for the next click.
 */
#include "search/page_window.h"

#include <limits>

namespace hopp {
namespace {

// The settings file can hold any integer, so page steps saturate instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands share a sign, so the sign of b tells which limit was
  // passed.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t PageStep(int64_t listUpCount) {
  return SaturatingAdd(listUpCount, 1);
}

}  // namespace

PageWindow ComputePageWindow(int64_t hitCount, int64_t listUpCount, int64_t pageStart, bool all) {
  if (hitCount <= 0) return {};
  int64_t last = hitCount - 1;  // the page's row count minus one
  // A limited page holds listUpCount + 1 rows, matching PageStep. With 250 hits and a count of
  // 100, last is 100 and a start beyond 149 becomes 149, so the final page is full.
  if (listUpCount > 0 && !all && listUpCount < last) last = listUpCount;
  // Compared without adding, so that no start value can overflow.
  if (pageStart > hitCount - 1 - last) pageStart = hitCount - last - 1;
  if (pageStart < 0) pageStart = 0;
  return {pageStart, last + 1};
}

int64_t PageStartAfter(PageButton button, int64_t pageStart, int64_t listUpCount,
                       int64_t hitCount) {
  switch (button) {
    case PageButton::Top:
      return 0;
    case PageButton::Back:
      return SaturatingSub(pageStart, PageStep(listUpCount));
    case PageButton::Next:
      return SaturatingAdd(pageStart, PageStep(listUpCount));
    case PageButton::Last:
      return SaturatingSub(hitCount, PageStep(listUpCount));
  }
  return pageStart;
}

PageWindow FillPageWindow(PagingState& state, int64_t hitCount, int64_t listUpCount, bool all) {
  PageWindow window = ComputePageWindow(hitCount, listUpCount, state.pageStart, all);
  state.pageStart = window.first;
  return window;
}

PageWindow ClickPageButton(PagingState& state, PageButton button, int64_t hitCount,
                           int64_t listUpCount) {
  state.pageStart = PageStartAfter(button, state.pageStart, listUpCount, hitCount);
  return FillPageWindow(state, hitCount, listUpCount, false);
}

PageWindow ToggleShowAll(PagingState& state, int64_t hitCount, int64_t listUpCount) {
  state.showAllHits = !state.showAllHits;
  // Showing all hits clamps the start to 0, so switching back begins at the first page.
  return FillPageWindow(state, hitCount, listUpCount, state.showAllHits);
}

}  // namespace hopp
