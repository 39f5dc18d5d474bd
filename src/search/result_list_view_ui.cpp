#include "search/result_list_view_ui.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionRubberBand>
#include <QWheelEvent>
#include <algorithm>

#include "search/result_model_ui.h"
#include "search/result_row_delegate_ui.h"

namespace hopp {

int BaseNameLength(const QString& name) {
  const qsizetype dot = name.lastIndexOf('.');
  return static_cast<int>(dot > 0 ? dot : name.size());  // ".bashrc" has no extension
}

TXpListView::TXpListView(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new XpRowDelegate(this));
  setAccessibleName("Search results");
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  // Uniform rows: nothing is measured per row, so a page of every hit is laid out at once.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(
      std::max(XpRowLayout::kSmallImageSize + 2, fontMetrics().height() + 4));
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  connect(header, &QHeaderView::sectionClicked, this, &TXpListView::OnSectionClicked);
  connect(this, &QAbstractItemView::doubleClicked, this, &TXpListView::openRequested);
}

void TXpListView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  if (!selectionModel()) return;
  connect(model, &QAbstractItemModel::modelReset, this, &TXpListView::FitNameColumnToGutter);
  connect(model, &QAbstractItemModel::layoutChanged, this, &TXpListView::FitNameColumnToGutter);
  connect(model, &QAbstractItemModel::rowsInserted, this, &TXpListView::FitNameColumnToGutter);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &TXpListView::FitNameColumnToGutter);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit rowChanged(current.row());
          });
}

void TXpListView::SetColumnWidths(const std::vector<ColumnSpec>& columns) {
  for (size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    setColumnWidth(column, columns[c].width + (column == kNameColumn ? gutterGrowth_ : 0));
  }
}

int TXpListView::StoredColumnWidth(int column) const {
  if (column != kNameColumn) return columnWidth(column);
  return std::max(columnWidth(column) - gutterGrowth_, horizontalHeader()->minimumSectionSize());
}

void TXpListView::FitNameColumnToGutter() {
  // Long row numbers (a page of every hit) widen the gutter; the Name column grows with it, so
  // the names keep the room the user gave them.
  const int growth =
      model() ? PageGutter(*model(), fontMetrics()).margin - XpRowLayout::kMargin : 0;
  if (growth == gutterGrowth_) return;
  const int given = StoredColumnWidth(kNameColumn);
  gutterGrowth_ = growth;
  setColumnWidth(kNameColumn, given + growth);
}

std::vector<int> TXpListView::SelectedRowsTopFirst() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void TXpListView::OnSectionClicked(int column) {
  emit columnClicked(column);  // the sort runs here, with the old highlight
  highlightColumn_ = column;
  viewport()->update();
}

void TXpListView::SelectRow(int row) {
  const QModelIndex index = model()->index(row, kNameColumn);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

bool TXpListView::HandleUp() {
  const std::vector<int> selected = SelectedRowsTopFirst();
  if (selected.empty() || selected.front() != 0) return false;
  if (pageUpFromFirstRow && pageUpFromFirstRow()) {
    if (model()->rowCount() > 0) SelectRow(model()->rowCount() - 1);
  } else {
    emit focusSearchBox();
  }
  return true;
}

bool TXpListView::HandleDown() {
  const int rows = model()->rowCount();
  if (rows == 0 || currentIndex().row() != rows - 1) return false;
  if (!pageDownFromLastRow || !pageDownFromLastRow()) return false;
  if (model()->rowCount() > 0) SelectRow(0);
  return true;
}

void TXpListView::MoveToPageEdge(bool first, bool extend) {
  const int rows = model()->rowCount();
  if (rows == 0) return;
  const QModelIndex target = model()->index(first ? 0 : rows - 1, 0);
  const QModelIndex from = currentIndex();
  if (!extend || !from.isValid()) return SelectRow(target.row());
  selectionModel()->select(QItemSelection(from, target),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  scrollTo(target);
}

bool TXpListView::HandleKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (event->modifiers() & Qt::ShiftModifier)
        emit openUpperFolderRequested();
      else
        emit openRequested();
      return true;
    case Qt::Key_Up:
      return HandleUp();
    case Qt::Key_Down:
      return HandleDown();
    case Qt::Key_F10:  // Shift+F10: the menu for keyboards without a Menu key
      if (event->modifiers() != Qt::ShiftModifier) return false;
      [[fallthrough]];
    case Qt::Key_Right:
    case Qt::Key_Menu:
      emit contextMenuRequested(viewport()->mapToGlobal(QPoint(columnWidth(0) / 2, 10)));
      return true;
    case Qt::Key_Escape:
      emit focusSearchBox();
      return true;
    case Qt::Key_Delete:
      emit deleteRequested();
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      MoveToPageEdge(event->key() == Qt::Key_Home, event->modifiers() & Qt::ShiftModifier);
      return true;
    default:
      return false;
  }
}

void TXpListView::keyPressEvent(QKeyEvent* event) {
  if (!IsEditingName() && model() && selectionModel() && HandleKey(event)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TXpListView::wheelEvent(QWheelEvent* event) {
  event->accept();
  // The start and end of a touchpad scroll carry no motion of their own.
  if (event->phase() == Qt::ScrollBegin || event->phase() == Qt::ScrollEnd) return;
  const QPoint delta = event->angleDelta();
  const int key = (delta.y() != 0 ? delta.y() : delta.x()) > 0 ? Qt::Key_Up : Qt::Key_Down;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(this, &press);
  QApplication::sendEvent(this, &release);
}

bool TXpListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Only the name is edited in place: F2 anywhere on a row edits its name, a slow second click
  // only on the name itself.
  QModelIndex target = index;
  if (trigger == EditKeyPressed && index.isValid() && index.column() != kNameColumn)
    target = index.siblingAtColumn(kNameColumn);
  else if (trigger == SelectedClicked && index.column() != kNameColumn)
    return false;
  const bool editing = QTableView::edit(target, trigger, event);
  // The view selects the whole name; as in file managers, a file's only up to its extension.
  if (editing && IsEditingName() && !target.data(kIsFolderRole).toBool())
    for (auto* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
      if (editor->isVisible()) editor->setSelection(0, BaseNameLength(editor->text()));
  return editing;
}

// Every selected row's mark changes colour with the focus, not only the current row.
void TXpListView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();
}

void TXpListView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

QRect TXpListView::RowsArea() const {
  if (!model() || model()->rowCount() == 0 || model()->columnCount() == 0) return {};
  const int lastRow = model()->rowCount() - 1;
  const int lastColumn = model()->columnCount() - 1;
  const QPoint topLeft(columnViewportPosition(0), rowViewportPosition(0));
  const QPoint bottomRight(columnViewportPosition(lastColumn) + columnWidth(lastColumn) - 1,
                           rowViewportPosition(lastRow) + rowHeight(lastRow) - 1);
  return QRect(topLeft, bottomRight);
}

// The band may start or end beside the rows (below the last one, right of the last column):
// it selects the rows it reaches across, as in file managers, not nothing.
void TXpListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const QRect rows = RowsArea();
  const QRect band = rect.normalized();
  if (rows.isEmpty() || !band.intersects(rows)) return QTableView::setSelection(rect, command);
  QTableView::setSelection(band.intersected(rows), command);
}

void TXpListView::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  bandStart_.reset();
  if (event->button() != Qt::LeftButton || state() == QAbstractItemView::EditingState) return;
  bandStart_ = event->position().toPoint() + ContentOffset();
  bandFromBesideRows_ = !indexAt(event->position().toPoint()).isValid();
}

void TXpListView::mouseMoveEvent(QMouseEvent* event) {
  QTableView::mouseMoveEvent(event);
  if (!bandStart_) return;
  if (event->buttons() & Qt::LeftButton) {
    bandEnd_ = event->position().toPoint();
    if (bandFromBesideRows_ || !indexAt(bandEnd_).isValid())
      SelectBandBesideRows(event->modifiers());
  } else {
    bandStart_.reset();
  }
  viewport()->update();
}

// The view's own move selects only while both ends of the band are on rows; a band that starts
// or ends beside them (below the last row, right of the last column) selects the rows it
// reaches across.
void TXpListView::SelectBandBesideRows(Qt::KeyboardModifiers modifiers) {
  if (RowsArea().isEmpty()) return;
  setState(QAbstractItemView::DragSelectingState);
  const auto command = (modifiers & Qt::ControlModifier) ? QItemSelectionModel::SelectCurrent
                                                         : QItemSelectionModel::ClearAndSelect;
  setSelection(QRect(*bandStart_ - ContentOffset(), bandEnd_), command | QItemSelectionModel::Rows);
}

void TXpListView::mouseReleaseEvent(QMouseEvent* event) {
  const bool ownBand =
      bandStart_ && bandFromBesideRows_ && state() == QAbstractItemView::DragSelectingState;
  if (bandStart_) viewport()->update();
  bandStart_.reset();
  if (!ownBand) return QTableView::mouseReleaseEvent(event);
  // The view would select the row under the release alone, a press beside the rows being
  // a click on nothing to it.
  stopAutoScroll();
  setState(QAbstractItemView::NoState);
}

void TXpListView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  PaintShadeBelowRows();
  PaintBand();
}

void TXpListView::PaintBand() {
  if (!bandStart_ || state() != QAbstractItemView::DragSelectingState) return;
  const QRect band = QRect(*bandStart_ - ContentOffset(), bandEnd_).normalized();
  if (band.width() < 2 && band.height() < 2) return;
  QPainter painter(viewport());
  QStyleOptionRubberBand option;
  option.initFrom(viewport());
  option.shape = QRubberBand::Rectangle;
  option.opaque = false;
  option.rect = band;
  // Not the list: a top-level widget gets an opaque band.
  style()->drawControl(QStyle::CE_RubberBand, &option, &painter, viewport());
}

void TXpListView::PaintShadeBelowRows() {
  if (!model() || model()->rowCount() == 0 || highlightColumn_ >= model()->columnCount()) return;
  const int last = model()->rowCount() - 1;
  const int top = rowViewportPosition(last) + rowHeight(last);
  const int bottom = viewport()->height();
  if (top >= bottom) return;
  QPainter painter(viewport());
  painter.fillRect(QRect(columnViewportPosition(highlightColumn_), top,
                         columnWidth(highlightColumn_), bottom - top),
                   ColumnShadeColor(palette()));
}

}  // namespace hopp
