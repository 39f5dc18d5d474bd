#pragma once
#include <QPoint>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

#include "search/columns.h"

namespace hopp {

class XpRowDelegate;

// The length of a name without its extension: what the rename editor selects.
int BaseNameLength(const QString& name);

// The result list: one row per hit of the page, drawn by XpRowDelegate. Keys and the wheel
// page through the hits at the page edges through the two callbacks; everything else it asks
// of the window by signals.
class TXpListView : public QTableView {
  Q_OBJECT

 public:
  explicit TXpListView(QWidget* parent = nullptr);

  // The column drawn shaded over its whole height: 0 at creation, then the last one clicked.
  int HighlightColumn() const { return highlightColumn_; }
  // Selected rows, top first, each once.
  std::vector<int> SelectedRowsTopFirst() const;
  // True while a name is edited in place; the list's own keys wait meanwhile.
  bool IsEditingName() const { return state() == QAbstractItemView::EditingState; }

  // Up on row 0: shows the previous page (the model refilled) and returns true, or returns
  // false on the first page. Down on the last row: shows the next page when a whole one exists.
  std::function<bool()> pageUpFromFirstRow;
  std::function<bool()> pageDownFromLastRow;

  // The widths the columns start with (the model's header gives captions and alignment).
  void SetColumnWidths(const std::vector<ColumnSpec>& columns);
  // A column's width as the user gave it, without what a wide row-number gutter adds to the
  // Name column: the width to store.
  int StoredColumnWidth(int column) const;

  void setModel(QAbstractItemModel* model) override;

 signals:
  void openRequested();                                // Enter, double click
  void openUpperFolderRequested();                     // Shift+Enter
  void focusSearchBox();                               // Escape, Up on row 0 of the first page
  void contextMenuRequested(const QPoint& globalPos);  // Right arrow, Menu key
  void deleteRequested();                              // Delete
  void columnClicked(int column);                      // before HighlightColumn follows it
  void rowChanged(int row);                            // the current row moved to `row`

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* event);
  bool HandleUp();
  bool HandleDown();
  void SelectRow(int row);
  // Home and End: the first or last row of the page; with Shift the selection grows to it.
  void MoveToPageEdge(bool first, bool extend);
  void OnSectionClicked(int column);
  void FitNameColumnToGutter();
  void PaintShadeBelowRows();
  void PaintBand();
  void SelectBandBesideRows(Qt::KeyboardModifiers modifiers);
  // Where the rows and columns are, in viewport coordinates.
  QRect RowsArea() const;
  QPoint ContentOffset() const { return {horizontalOffset(), verticalOffset()}; }

  int highlightColumn_ = 0;
  int gutterGrowth_ = 0;  // what the Name column is wider than given, for the row numbers
  // The band of a left press the list selects by: its start in content coordinates (so it
  // stays on its row while the list scrolls) and the pointer's last point in the viewport.
  std::optional<QPoint> bandStart_;
  QPoint bandEnd_;
  bool bandFromBesideRows_ = false;
};

}  // namespace hopp
