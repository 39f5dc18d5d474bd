#include "search/page_window.h"

#include <limits>

namespace hopp {
namespace {

// The settings file can hold any integer, so page steps saturate instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t PageStep(int64_t list_up_count) {
  return SaturatingAdd(list_up_count, 1);
}

}  // namespace

PageWindow ComputePageWindow(int64_t hit_count, int64_t list_up_count, int64_t page_start,
                             bool all) {
  if (hit_count <= 0) return {};
  int64_t last = hit_count - 1;  // the page's row count minus one
  if (list_up_count > 0 && !all && list_up_count < last) last = list_up_count;
  // Compared without adding, so that no start value can overflow.
  if (page_start > hit_count - 1 - last) page_start = hit_count - last - 1;
  if (page_start < 0) page_start = 0;
  return {page_start, last + 1};
}

int64_t PageStartAfter(PageButton button, int64_t page_start, int64_t list_up_count,
                       int64_t hit_count) {
  switch (button) {
    case PageButton::kTop:
      return 0;
    case PageButton::kBack:
      return SaturatingSub(page_start, PageStep(list_up_count));
    case PageButton::kNext:
      return SaturatingAdd(page_start, PageStep(list_up_count));
    case PageButton::kLast:
      return SaturatingSub(hit_count, PageStep(list_up_count));
  }
  return page_start;
}

PageWindow FillPageWindow(PagingState& state, int64_t hit_count, int64_t list_up_count, bool all) {
  PageWindow window = ComputePageWindow(hit_count, list_up_count, state.page_start, all);
  state.page_start = window.first;
  return window;
}

PageWindow ClickPageButton(PagingState& state, PageButton button, int64_t hit_count,
                           int64_t list_up_count) {
  state.page_start = PageStartAfter(button, state.page_start, list_up_count, hit_count);
  return FillPageWindow(state, hit_count, list_up_count, false);
}

PageWindow ToggleShowAll(PagingState& state, int64_t hit_count, int64_t list_up_count) {
  state.show_all_hits = !state.show_all_hits;
  return FillPageWindow(state, hit_count, list_up_count, state.show_all_hits);
}

}  // namespace hopp
