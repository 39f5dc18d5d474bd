/*
 * Checks the arithmetic that chooses which rows of a hit list are shown. ComputePageWindow works
 * from plain numbers, while FillPageWindow, ClickPageButton and ToggleShowAll work on a
 * PagingState carried from call to call. PageStartAfter gives the start a button leads to before
 * it is fitted to the list. A page holds listUp + 1 rows, and ExpectRows compares windows by their
 * inclusive first and last row.
 */
#include "search/page_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace hopp {
namespace {

struct Rows {
  int64_t first, last;  // inclusive; last < first means no rows
};

// A window with count 0 at row 0 becomes {0, -1}, the form the tables use for no rows.
Rows RowsOf(PageWindow w) {
  return {w.first, w.first + w.count - 1};
}

void ExpectRows(PageWindow w, Rows want, const char* what) {
  Rows got = RowsOf(w);
  EXPECT_EQ(got.first, want.first) << what;
  EXPECT_EQ(got.last, want.last) << what;
}

TEST(PageWindow, WindowOfTheHitList) {
  // With 50 hits and listUp 20 the last full page starts at 50 - 21 = 29, so starts of 42 and 999
  // are pulled back to it, and negative starts move up to 0. The rows with int64 limits would
  // overflow if listUp + 1 or a page's end were added without care.
  struct Case {
    int64_t hits, listUp, start;
    bool all;
    Rows rows;
  } cases[] = {
      {50, 20, 0, false, {0, 20}},    // 21 rows, not 20
      {50, 20, 21, false, {21, 41}},  //
      {50, 20, 42, false, {29, 49}},  // the last page is full and overlaps
      {50, 20, 999, false, {29, 49}},
      {50, 20, -5, false, {0, 20}},
      {21, 20, 0, false, {0, 20}},  // fits on one page
      {21, 20, 1, false, {0, 20}},
      {22, 20, 0, false, {0, 20}},
      {22, 20, 1, false, {1, 21}},
      {50, 0, 30, false, {0, 49}},   // 0 means every hit
      {50, -3, 30, false, {0, 49}},  // and so does a negative count
      {50, 20, 30, true, {0, 49}},   // all asked: one page from hit 0
      {1, 20, 0, false, {0, 0}},
      {0, 20, 0, false, {0, -1}},
      {0, 20, 7, false, {0, -1}},
      {0, 0, -7, true, {0, -1}},
      {3, std::numeric_limits<int64_t>::max(), 2, false, {0, 2}},
      {50, 20, std::numeric_limits<int64_t>::max(), false, {29, 49}},
      {50, 20, std::numeric_limits<int64_t>::min(), false, {0, 20}},
  };
  for (const auto& c : cases) {
    PageWindow w = ComputePageWindow(c.hits, c.listUp, c.start, c.all);
    ExpectRows(w, c.rows,
               ("hits " + std::to_string(c.hits) + " start " + std::to_string(c.start)).c_str());
  }
}

TEST(PageWindow, PageButtonsWalkFiftyHits) {
  PagingState state;
  const int64_t hits = 50, listUp = 20;
  ExpectRows(FillPageWindow(state, hits, listUp, false), {0, 20}, "first page");
  ExpectRows(ClickPageButton(state, PageButton::Next, hits, listUp), {21, 41}, "next");
  ExpectRows(ClickPageButton(state, PageButton::Next, hits, listUp), {29, 49}, "next again");
  ExpectRows(ClickPageButton(state, PageButton::Next, hits, listUp), {29, 49}, "past the end");
  // The state keeps the fitted start, not the 42 that the second Next asked for, so Back goes from
  // 29 to 29 - 21 = 8 and does not return to 21.
  ExpectRows(ClickPageButton(state, PageButton::Back, hits, listUp), {8, 28}, "back");
  ExpectRows(ClickPageButton(state, PageButton::Back, hits, listUp), {0, 20}, "back again");
  ExpectRows(ClickPageButton(state, PageButton::Back, hits, listUp), {0, 20}, "before hit 0");
  ExpectRows(ClickPageButton(state, PageButton::Last, hits, listUp), {29, 49}, "last");
  ExpectRows(ClickPageButton(state, PageButton::Top, hits, listUp), {0, 20}, "top");
  EXPECT_EQ(state.pageStart, 0);
}

TEST(PageWindow, ButtonsOnAnEmptyListChangeNothing) {
  for (PageButton b : {PageButton::Top, PageButton::Back, PageButton::Next, PageButton::Last}) {
    PagingState state;
    PageWindow w = ClickPageButton(state, b, 0, 20);
    EXPECT_EQ(w.count, 0);
    EXPECT_EQ(state.pageStart, 0);
  }
}

TEST(PageWindow, ShowAllTogglesAndPageButtonsIgnoreIt) {
  PagingState state;
  const int64_t hits = 50, listUp = 20;
  // Leaves the start at 21, so that {0, 20} after the second toggle shows that toggling also
  // returns to the top.
  ClickPageButton(state, PageButton::Next, hits, listUp);
  ExpectRows(ToggleShowAll(state, hits, listUp), {0, 49}, "show all");
  EXPECT_TRUE(state.showAllHits);
  ExpectRows(ToggleShowAll(state, hits, listUp), {0, 20}, "second show all");
  EXPECT_FALSE(state.showAllHits);

  ToggleShowAll(state, hits, listUp);
  ExpectRows(ClickPageButton(state, PageButton::Next, hits, listUp), {21, 41},
             "a page button after show all");
  EXPECT_TRUE(state.showAllHits);
  // A column click resets the start and fills with ShowAllHits, which is still set.
  state.pageStart = 0;
  ExpectRows(FillPageWindow(state, hits, listUp, state.showAllHits), {0, 49}, "column click");
}

TEST(PageWindow, StepsSaturateForHugeCounts) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(PageStartAfter(PageButton::Next, 5, max, 10), max);
  EXPECT_EQ(PageStartAfter(PageButton::Back, min + 3, 20, 10), min);
  // The step listUp + 1 is itself held at max, so the result is 10 - max and not 9 - max. With
  // ordinary numbers, as below, Last gives 50 - 21 = 29.
  EXPECT_EQ(PageStartAfter(PageButton::Last, 5, max, 10), 10 - max);
  for (PageButton b : {PageButton::Back, PageButton::Next, PageButton::Last}) {
    PagingState state{5, false};
    ExpectRows(ClickPageButton(state, b, 10, max), {0, 9}, "huge ListUpCount");
  }
  EXPECT_EQ(PageStartAfter(PageButton::Next, max - 1, 20, 10), max);
  EXPECT_EQ(PageStartAfter(PageButton::Last, 0, 20, 50), 29);
  EXPECT_EQ(PageStartAfter(PageButton::Top, 40, 20, 50), 0);
}

}  // namespace
}  // namespace hopp
