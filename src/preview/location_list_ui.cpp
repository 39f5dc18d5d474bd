/*
 * Shows a path as an indented list, one row per folder level, and reports the path of the selected
 * row. FillLocation splits the path into lines_ and builds one item per line; GetLocationPath goes
 * back from the row number to lines_, so the two must stay in step. The delegate draws the rows,
 * and double clicks and the Enter keys are passed on as signals for the owner to act on.
 */
#include "preview/location_list_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "base/text_encoding.h"
#include "preview/location_lines.h"
#include "search/icon_source_qt.h"

namespace hopp {
namespace {

// Each line indented by its level, the icon just left of the text; a selection without the
// focus in the button-face colour.
class LocationDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QWidget* list = option.widget;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool focused = list && list->hasFocus();
    const QPalette& palette = option.palette;
    QColor back = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    if (selected && focused)
      back = palette.color(QPalette::Highlight), text = palette.color(QPalette::HighlightedText);
    if (selected && !focused)
      back = palette.color(QPalette::Button), text = palette.color(QPalette::WindowText);
    painter->fillRect(option.rect, back);
    // Each level moves the text 10 pixels right: in row 2 it starts at 40 and the 16-pixel icon at
    // 21, leaving a gap of 3.
    const int textLeft = option.rect.left() + 20 + 10 * index.row();
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    icon.paint(painter,
               QRect(textLeft - 19, option.rect.top() + (option.rect.height() - 16) / 2, 16, 16));
    painter->setPen(text);
    painter->drawText(
        QRect(textLeft, option.rect.top(), option.rect.right() - textLeft, option.rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
  }

  // Uses the same indent as paint, so a change to one has to be made in the other or deep rows are
  // measured wrongly.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {
        20 + 10 * index.row() + option.fontMetrics.horizontalAdvance(index.data().toString()) + 4,
        std::max(18, option.fontMetrics.height() + 2)};
  }
};

}  // namespace

TWListBox::TWListBox(QWidget* parent) : QListWidget(parent) {
  setObjectName("LocationList");
  setItemDelegate(new LocationDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit openRequested(); });
}

void TWListBox::FillLocation(const std::string& path) {
  // Holds back repainting until the list is complete.
  setUpdatesEnabled(false);
  clear();
  lines_ = LocationLines(path);
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Giving the list as parent appends the item and makes the list its owner. The item shows
    // converted text, while lines_ keeps the original bytes for building paths.
    auto* item = new QListWidgetItem(QString::fromStdString(DisplayText(lines_[i])), this);
    item->setIcon(PathIcon(LocationPathAt(lines_, static_cast<int>(i))));
  }
  // The last row stands for the whole path.
  if (count() > 0) setCurrentRow(count() - 1);
  setUpdatesEnabled(true);
}

std::string TWListBox::GetLocationPath() const {
  const QList<QListWidgetItem*> chosen = selectedItems();
  if (chosen.isEmpty()) return {};
  return LocationPathAt(lines_, row(chosen.front()));
}

void TWListBox::wheelEvent(QWheelEvent* event) {
  // One line per wheel step, as the arrow keys move it.
  const int key = event->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // Calls the base handler directly, so the made-up key press does not pass through this class's
  // own keyPressEvent.
  QListWidget::keyPressEvent(&press);
  event->accept();
}

void TWListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (event->modifiers().testFlag(Qt::ShiftModifier))
      emit openUpperFolderRequested();
    else
      emit openRequested();
    // The base class does not see Return or Enter, so its own handling of them cannot run as well.
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace hopp
