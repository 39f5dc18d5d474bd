/*
 * Implements a list that is worked from outside its own window: while it is shown, an event filter
 * on the application picks up the navigation keys and outside clicks, so keyboard focus can stay
 * in another widget. The show and hide handlers install and remove that filter. The highlight is
 * the row that is both current and selected, and keys and mouse change it through
 * SetHighlightedRow. Enter and a left-button release both end in Choose, which emits the signals
 * and leaves closing the pop-up to their receivers.
 */
#include "search/completion_popup_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWindow>
#include <algorithm>

namespace hopp {
namespace {

// Fixed row height, and no hover look: a row lights up only when it is highlighted.
class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(TExPopupListBox& list) : QStyledItemDelegate(&list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, plain, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Only the height is replaced. It is the same number ApplyHeight multiplies, so whole rows
    // fill the client area.
    return {QStyledItemDelegate::sizeHint(option, index).width(), list_.RowHeight()};
  }

 private:
  const TExPopupListBox& list_;
};

}  // namespace

TExPopupListBox::TExPopupListBox(QWidget* owner) : QListWidget(owner) {
  // A tool-tip window is never activated by the window system, so the box keeps the focus.
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAccessibleName("Completions");
  // The viewport is a widget of its own that receives the clicks, so it needs the same policy as
  // the list.
  setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
  viewport()->setAttribute(Qt::WA_Hover, false);
  setMouseTracking(false);
  viewport()->setMouseTracking(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setItemDelegate(new RowDelegate(*this));

  // Only background and text colours are replaced; the highlight colours stay those of the list's
  // palette.
  QPalette colours = palette();
  const QPalette app = QApplication::palette();
  colours.setColor(QPalette::Base, app.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::Window, app.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::Text, app.color(QPalette::ToolTipText));
  setPalette(colours);
  setAutoFillBackground(true);

  // The application losing the focus takes the pop-up with it.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) hide();
          });
  // Height first: resize passes the current height on, so 100 is just a starting width.
  ApplyHeight();
  resize(100, height());
}

TExPopupListBox::~TExPopupListBox() {
  // Base destructors can no longer reach this class's hideEvent, so a pop-up destroyed while shown
  // removes its filter here.
  if (filtering_) qApp->removeEventFilter(this);
}

void TExPopupListBox::SetItems(const QStringList& texts) {
  clear();
  addItems(texts);
  SetHighlightedRow(-1);
  verticalScrollBar()->setValue(0);
}

QStringList TExPopupListBox::Items() const {
  QStringList texts;
  for (int row = 0; row < count(); ++row) texts << item(row)->text();
  return texts;
}

void TExPopupListBox::SetRowCount(int rows) {
  // Zero or negative counts become one row; 5 rows of 14 pixels give a height of 70.
  rowCount_ = std::max(1, rows);
  ApplyHeight();
}

void TExPopupListBox::SetClientWidth(int width) {
  resize(std::max(1, width), height());
}

int TExPopupListBox::RowHeight() const {
  return std::max(kItemHeight, fontMetrics().height());
}

void TExPopupListBox::ApplyHeight() {
  setFixedHeight(rowCount_ * RowHeight());
}

void TExPopupListBox::ShowAt(const QPoint& screenPoint) {
  move(screenPoint);
  show();
  raise();
}

int TExPopupListBox::HighlightedRow() const {
  const QModelIndex current = currentIndex();
  // A row can be current without being selected; that counts as no highlight.
  return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TExPopupListBox::SetHighlightedRow(int row) {
  if (row < 0 || row >= count()) {
    // Drops the current index as well as the selection.
    selectionModel()->clear();
    return;
  }
  setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  scrollToItem(item(row));
}

void TExPopupListBox::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  if (!filtering_) {
    qApp->installEventFilter(this);
    filtering_ = true;
  }
}

void TExPopupListBox::hideEvent(QHideEvent* event) {
  if (filtering_) {
    qApp->removeEventFilter(this);
    filtering_ = false;
  }
  QListWidget::hideEvent(event);
}

// Qt offers a mouse event to the filter for the native QWindow as well as for the widget under it,
// so both kinds of object are recognised.
bool TExPopupListBox::IsOwnWindow(QObject* object) const {
  if (auto* widget = qobject_cast<QWidget*>(object)) return widget->window() == this;
  if (auto* window = qobject_cast<QWindow*>(object)) return window == windowHandle();
  return false;
}

bool TExPopupListBox::IsTakenOverKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

bool TExPopupListBox::eventFilter(QObject* watched, QEvent* event) {
  if (!isVisible()) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // Claim the keys before any shortcut of the window can take them.
      auto* key = static_cast<QKeyEvent*>(event);
      if (!IsTakenOverKey(key->key())) return false;
      // Accepting makes Qt deliver the key as an ordinary KeyPress, which the next case handles.
      key->accept();
      return true;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!IsTakenOverKey(key->key())) return false;
      HandleTakenOverKey(key->key());
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
      // Returning false lets the click still act where it landed, including on the pop-up's own
      // rows.
      if (!IsOwnWindow(watched)) hide();
      return false;
    // Catches a switch between two windows of the application, which leaves the application state
    // active.
    case QEvent::WindowDeactivate:
      if (!IsOwnWindow(watched)) hide();
      return false;
    default:
      return false;
  }
}

void TExPopupListBox::HandleTakenOverKey(int key) {
  const int row = HighlightedRow();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose();
      break;
    case Qt::Key_Escape:
      hide();
      break;
    case Qt::Key_Up:
      // Up closes the pop-up from the top row and also when nothing is highlighted (-1).
      if (row <= 0) {
        hide();
      } else {
        MoveHighlight(row - 1);
      }
      break;
    case Qt::Key_Down:
      MoveHighlight(row < 0 ? 0 : row + 1);
      break;
    case Qt::Key_PageUp:
      // MoveHighlight clamps the target: with 3 rows a page, row 1 gives -2 and lands on row 0.
      MoveHighlight(row < 0 ? 0 : row - RowsPerPage());
      break;
    case Qt::Key_PageDown:
      // With no highlight this goes to the last row of the first page, row 2 for 3 rows a page.
      MoveHighlight(row < 0 ? RowsPerPage() - 1 : row + RowsPerPage());
      break;
    default:
      break;
  }
}

// The click comes first; its handler may hide the pop-up or change the rows, so the chosen text
// is taken before it runs.
void TExPopupListBox::Choose() {
  // Without a highlighted row only `clicked` is emitted.
  const int row = HighlightedRow();
  const QString text = row >= 0 ? item(row)->text() : QString();
  emit clicked();
  if (row >= 0) emit selected(text);
}

void TExPopupListBox::MoveHighlight(int row) {
  // An empty list would give std::clamp an upper bound of -1, below its lower bound.
  if (count() == 0) return;
  SetHighlightedRow(std::clamp(row, 0, count() - 1));
}

int TExPopupListBox::RowsPerPage() const {
  return std::max(1, viewport()->height() / RowHeight());
}

// A press only highlights, and the base class is not called; choosing waits for the release.
void TExPopupListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex under = indexAt(event->position().toPoint());
  if (under.isValid()) SetHighlightedRow(under.row());
}

void TExPopupListBox::mouseMoveEvent(QMouseEvent* event) {
  // Only a held button drags the highlight along; hovering alone changes nothing.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QModelIndex under = indexAt(event->position().toPoint());
  if (under.isValid()) SetHighlightedRow(under.row());
}

void TExPopupListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Dragging out of the list before releasing cancels the choice but keeps the highlight. Inside
  // it, the highlighted row is chosen even when the pointer is below the last row.
  if (!viewport()->rect().contains(event->position().toPoint())) return;
  Choose();
}

}  // namespace hopp
