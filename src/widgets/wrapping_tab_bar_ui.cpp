/*
 * Lays tabs out in rows, and paints and hit-tests them by the same computed rectangles. RowsFor
 * breaks the tabs into rows at a width and RectsFor turns those rows into rectangles; painting,
 * clicks and hover all ask at LayoutWidth, so they agree on where a tab is. The layout is computed
 * anew at each use. Only the hovered tab and the last row count are kept, the latter so that
 * FollowRowCount asks for new geometry just when the number of rows changes.
 */
#include "widgets/wrapping_tab_bar_ui.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

namespace hopp {

WrappingTabBar::WrappingTabBar(QWidget* parent) : QTabBar(parent) {
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideNone);
  setExpanding(false);
  setDrawBase(false);
  // Without tracking, moves arrive only while a button is held, and the hover highlight would not
  // follow the pointer.
  setMouseTracking(true);
}

// The width the tabs are laid out in: the tab widget's, which decides how many rows there are,
// or the bar's own where it stands alone.
int WrappingTabBar::LayoutWidth() const {
  const QWidget* tabs = qobject_cast<const QTabWidget*>(parentWidget());
  const int width = tabs ? tabs->width() : this->width();
  // The base class's hint is named explicitly: this class's own sizeHint calls LayoutWidth and
  // would recurse.
  return width > 0 ? width : QTabBar::sizeHint().width();
}

int WrappingTabBar::RowHeight() const {
  int height = 0;
  for (int i = 0; i < count(); ++i) height = std::max(height, tabSizeHint(i).height());
  return height;
}

std::vector<WrappingTabBar::Row> WrappingTabBar::RowsFor(int width) const {
  // Starting with an empty row keeps rows.back() valid, and a bar without tabs counts as one row.
  std::vector<Row> rows{{0, 0}};
  int used = 0;
  for (int i = 0; i < count(); ++i) {
    const int tab = tabSizeHint(i).width();
    // A tab wider than the whole width still gets a row to itself, without an empty row before it.
    // Tabs of 60, 50 and 40 at width 100 give the rows {60} and {50, 40}.
    if (rows.back().count > 0 && used + tab > width) {
      rows.push_back({i, 0});
      used = 0;
    }
    ++rows.back().count;
    used += tab;
  }
  return rows;
}

std::vector<QRect> WrappingTabBar::RectsFor(int width) const {
  const std::vector<Row> rows = RowsFor(width);
  const int rowHeight = RowHeight();
  std::vector<QRect> rects(static_cast<size_t>(count()));
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    int natural = 0;
    for (int i = row.first; i < row.first + row.count; ++i) natural += tabSizeHint(i).width();
    // Several rows fill the width, each tab by its share; a single row keeps its tabs' sizes.
    const int spare = rows.size() > 1 ? std::max(0, width - natural) : 0;
    int x = 0, given = 0;
    for (int i = row.first; i < row.first + row.count; ++i) {
      const int tab = tabSizeHint(i).width();
      // Each tab gets the rounded-down share due up to its right edge, less what was already
      // given, so rounding loses no pixels. Tabs of 30, 30 and 40 with 7 to spare get 2, 2 and 3.
      const int extra = natural > 0 ? (spare * (x + tab)) / natural - given : 0;
      given += extra;
      // `given` already includes this tab's own extra, which must not shift its left edge.
      const int left = x + given - extra;
      rects[static_cast<size_t>(i)] =
          QRect(left, static_cast<int>(r) * rowHeight, tab + extra, rowHeight);
      x += tab;
    }
  }
  return rects;
}

QRect WrappingTabBar::WrappedTabRect(int index) const {
  if (index < 0 || index >= count()) return {};
  return RectsFor(LayoutWidth())[static_cast<size_t>(index)];
}

int WrappingTabBar::heightForWidth(int width) const {
  if (count() == 0) return 0;
  return static_cast<int>(RowsFor(width).size()) * RowHeight();
}

QSize WrappingTabBar::sizeHint() const {
  int oneRow = 0;
  for (int i = 0; i < count(); ++i) oneRow += tabSizeHint(i).width();
  return {oneRow, heightForWidth(LayoutWidth())};
}

QSize WrappingTabBar::minimumSizeHint() const {
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, tabSizeHint(i).width());
  return {widest, RowHeight()};
}

int WrappingTabBar::IndexAt(const QPoint& pos) const {
  const std::vector<QRect> rects = RectsFor(LayoutWidth());
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].contains(pos)) return static_cast<int>(i);
  return -1;
}

void WrappingTabBar::paintEvent(QPaintEvent*) {
  const std::vector<Row> rows = RowsFor(LayoutWidth());
  const std::vector<QRect> rects = RectsFor(LayoutWidth());
  QStylePainter painter(this);
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarTabOverlap, nullptr, this);
  auto paintTab = [&](int i, const Row& row) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    // The base class fills the option from its own layout, so the rectangle, hover state and
    // position within the row are replaced here.
    option.rect = rects[static_cast<size_t>(i)];
    option.state.setFlag(QStyle::State_MouseOver, i == hoverIndex_ && isTabEnabled(i));
    const int last = row.first + row.count - 1;
    option.position = row.count == 1   ? QStyleOptionTab::OnlyOneTab
                      : i == row.first ? QStyleOptionTab::Beginning
                      : i == last      ? QStyleOptionTab::End
                                       : QStyleOptionTab::Middle;
    const int current = currentIndex();
    // Only a neighbour in the same row counts: the last tab of one row and the first of the next
    // do not touch.
    option.selectedPosition = current == i - 1 && i > row.first
                                  ? QStyleOptionTab::PreviousIsSelected
                              : current == i + 1 && i < last ? QStyleOptionTab::NextIsSelected
                                                             : QStyleOptionTab::NotAdjacent;
    // A style may paint a selected tab down to where it meets the page: a tab of an upper row
    // must not spill onto the row below it.
    const bool lowestRow = &row == &rows.back();
    painter.setClipRect(option.rect.adjusted(0, 0, overlap, lowestRow ? 4 : 0));
    painter.drawControl(QStyle::CE_TabBarTab, option);
  };
  // The current tab last, so that its outline lies over its neighbours'.
  const Row* currentRow = nullptr;
  // Rows are taken by reference because paintTab recognises the lowest row by its address and
  // currentRow points into the vector.
  for (const Row& row : rows)
    for (int i = row.first; i < row.first + row.count; ++i) {
      if (i == currentIndex())
        currentRow = &row;
      else
        paintTab(i, row);
    }
  if (currentRow) paintTab(currentIndex(), *currentRow);
}

// The base handler is not called, as it would look for the tab in QTabBar's own layout. A left
// press on a disabled tab or beside the tabs is accepted but changes nothing.
void WrappingTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  const int index = IndexAt(event->position().toPoint());
  if (index >= 0 && isTabEnabled(index)) setCurrentIndex(index);
  event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent* event) {
  const int index = IndexAt(event->position().toPoint());
  if (index != hoverIndex_) {
    hoverIndex_ = index;
    update();
  }
  event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}

// No move event comes once the pointer is outside, so the highlight has to be dropped on leaving.
bool WrappingTabBar::event(QEvent* event) {
  if (event->type() == QEvent::Leave && hoverIndex_ >= 0) {
    hoverIndex_ = -1;
    update();
  }
  return QTabBar::event(event);
}

void WrappingTabBar::resizeEvent(QResizeEvent* event) {
  QTabBar::resizeEvent(event);
  FollowRowCount();
}

// New tabs, texts or fonts can change the rows without any resize, so the count is compared here
// too.
void WrappingTabBar::tabLayoutChange() {
  QTabBar::tabLayoutChange();
  FollowRowCount();
  update();
}

// Another number of rows changes the bar's height, which the tab widget takes from sizeHint.
void WrappingTabBar::FollowRowCount() {
  const int rows = RowCount();
  if (rows == shownRows_) return;
  // Stored before updateGeometry: the new layout may resize the bar and lead back here, where the
  // equal count ends the round.
  shownRows_ = rows;
  updateGeometry();
}

WrappingTabWidget::WrappingTabWidget(QWidget* parent)
    : QTabWidget(parent), bar_(new WrappingTabBar(this)) {
  // QTabWidget wants its bar before the first tab is added. The bar's parent is the tab widget,
  // which is where LayoutWidth looks for the width.
  setTabBar(bar_);
}

}  // namespace hopp
