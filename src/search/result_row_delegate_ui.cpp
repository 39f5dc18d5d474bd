/*
 * Paints the cells of the result list and places the name editor. paint() fills the background,
 * then draws plain text or hands the Name column to PaintNameCell, which layers the selection
 * mark, focus rectangle, name, icon and row number in that order. Painting and editor placement
 * both take the Name column's offsets from the page's gutter, so the rows line up and the editor
 * opens over the name. Highlight column, focus and current row are read from the view at paint
 * time.
 */
#include "search/result_row_delegate_ui.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cstdlib>

#include "search/columns.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"

namespace hopp {
namespace {

// The palette roles of the colours the list is drawn in.
QColor WindowColor(const QPalette& p) {
  // The Active group is named outright, so the list keeps its colours when its window is inactive.
  return p.color(QPalette::Active, QPalette::Base);
}
QColor WindowTextColor(const QPalette& p) {
  return p.color(QPalette::Active, QPalette::Text);
}
QColor GreyTextColor(const QPalette& p) {
  return p.color(QPalette::Disabled, QPalette::Text);
}

Qt::Alignment AlignmentOf(const QModelIndex& index) {
  const QVariant value = index.data(Qt::TextAlignmentRole);
  const auto horizontal = value.isValid() ? Qt::Alignment(value.toInt()) & Qt::AlignHorizontal_Mask
                                          : Qt::Alignment(Qt::AlignLeft);
  return horizontal | Qt::AlignVCenter;
}

void DrawText(QPainter* painter, const QRect& rect, const QString& text, Qt::Alignment align) {
  if (rect.width() <= 0) return;
  const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
  painter->drawText(rect, int(align | Qt::TextSingleLine), shown);
}

}  // namespace

// Shifts all three positions by the same amount, so the gaps between number, icon and name stay. A
// largest number 30 pixels wide needs 31, 10 more than the usual 21: the number then ends at 31,
// the icon starts at 36 and the name at 56.
RowGutter GutterFor(const QFontMetrics& metrics, qlonglong largestNumber) {
  const int needed = metrics.horizontalAdvance(QString::number(largestNumber)) + 1;
  const int extra = std::max(0, needed - XpRowLayout::kRowNumberRight);
  return {XpRowLayout::kRowNumberRight + extra, XpRowLayout::kIconLeft + extra,
          XpRowLayout::kMargin + extra};
}

// Asks the header rather than a cell, so ResultModel builds no row for it. An empty page asks for
// row -1, gets an invalid value and keeps the default gutter.
RowGutter PageGutter(const QAbstractItemModel& model, const QFontMetrics& metrics) {
  // The last row of the page holds its largest number.
  const QVariant last = model.headerData(model.rowCount() - 1, Qt::Vertical, kRowNumberRole);
  return last.isValid() ? GutterFor(metrics, last.toLongLong()) : RowGutter{};
}

RowGutter XpRowDelegate::GutterOf(const QModelIndex& index, const QFontMetrics& metrics) const {
  return PageGutter(*index.model(), metrics);
}

QColor ColumnShadeColor(const QPalette& palette) {
  const QColor window = WindowColor(palette);
  return QColor(std::max(window.red() - 9, 0), std::max(window.green() - 9, 0),
                std::max(window.blue() - 9, 0));
}

// The view is also the QObject parent and deletes the delegate, so view_ needs no ownership here.
XpRowDelegate::XpRowDelegate(TXpListView* view) : QStyledItemDelegate(view), view_(view) {}

void XpRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  const QPalette& palette = option.palette;
  const QRect cell = option.rect;
  painter->save();
  painter->setFont(option.font);
  const bool shaded = index.column() == view_->HighlightColumn();
  painter->fillRect(cell, shaded ? ColumnShadeColor(palette) : WindowColor(palette));

  const RowGutter gutter = GutterOf(index, QFontMetrics(option.font));
  const int left =
      cell.left() + (index.column() == kNameColumn ? gutter.margin : XpRowLayout::kTextInset);
  const QRect textRect(QPoint(left, cell.top()),
                       QPoint(cell.right() - XpRowLayout::kTextRightGap, cell.bottom()));
  if (index.column() == kNameColumn) {
    PaintNameCell(painter, option, index, textRect, gutter);
  } else {
    painter->setPen(WindowTextColor(palette));
    DrawText(painter, textRect, index.data(Qt::DisplayRole).toString(), AlignmentOf(index));
  }
  painter->restore();
}

void XpRowDelegate::PaintNameCell(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index, const QRect& textRect,
                                  const RowGutter& gutter) const {
  const QPalette& palette = option.palette;
  const QRect cell = option.rect;
  const QVariant vanished = index.data(kVanishedNameRole);
  const QString caption =
      vanished.isValid() ? vanished.toString() : index.data(Qt::DisplayRole).toString();
  if (vanished.isValid()) {
    // Set before the width is measured, so the mark fits the font the name is drawn in.
    QFont struck = painter->font();
    struck.setStrikeOut(true);
    painter->setFont(struck);
  }
  const int textWidth = painter->fontMetrics().horizontalAdvance(caption);
  // The mark covers the name only, never beyond its own column.
  const QRect mark(
      QPoint(textRect.left() - XpRowLayout::kMarkPad, cell.top()),
      QPoint(std::min(textRect.left() + textWidth + XpRowLayout::kMarkPad, cell.right()),
             cell.bottom()));
  QColor textColor = vanished.isValid() ? GreyTextColor(palette) : WindowTextColor(palette);
  if (option.state & QStyle::State_Selected) {
    const bool focused = view_->hasFocus();
    const QColor fill = focused ? palette.color(QPalette::Active, QPalette::Highlight)
                                : palette.color(QPalette::Active, QPalette::Button);
    painter->fillRect(mark, fill);
    // The button face can be all but the shade of the sorted column: an outline keeps the
    // mark visible there.
    const QColor background = index.column() == view_->HighlightColumn() ? ColumnShadeColor(palette)
                                                                         : WindowColor(palette);
    if (!focused && std::abs(fill.lightness() - background.lightness()) < 24) {
      painter->save();
      painter->setPen(palette.color(QPalette::Active, QPalette::Mid));
      // drawRect puts its right and bottom lines one pixel beyond the rectangle's size, so the
      // rectangle is shrunk by one to stay on the mark.
      painter->drawRect(mark.adjusted(0, 0, -1, -1));
      painter->restore();
    }
    // Without focus the fill is the button colour, so the text keeps its ordinary or grey colour;
    // HighlightedText goes with the Highlight fill.
    if (focused) textColor = palette.color(QPalette::Active, QPalette::HighlightedText);
  }
  // Follows the current row, not the selection, so it also shows on a current row that is not
  // selected.
  if (view_->hasFocus() && view_->currentIndex().row() == index.row()) {
    painter->save();
    QPen dotted(WindowTextColor(palette), 1, Qt::DotLine);
    painter->setPen(dotted);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(mark.adjusted(0, 0, -1, -1));
    painter->restore();
  }
  painter->setPen(textColor);
  DrawText(painter, textRect, caption, AlignmentOf(index));

  const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
  if (!icon.isNull()) {
    const int size = XpRowLayout::kSmallImageSize;
    // Centred in the cell: a height of 20 puts the icon 2 pixels down, and a cell lower than the
    // icon starts it at the top.
    const QRect iconRect(cell.left() + gutter.iconLeft,
                         cell.top() + std::max(0, (cell.height() - size) / 2), size, size);
    icon.paint(painter, iconRect);
  }
  const QVariant number = index.data(kRowNumberRole);
  if (number.isValid()) {
    painter->setPen(GreyTextColor(palette));
    const QRect numberRect(cell.left(), cell.top(), gutter.numberRight, cell.height());
    painter->drawText(numberRect, int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip),
                      QString::number(number.toLongLong()));
  }
}

void XpRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  // The editor starts at the mark's left edge, 44 pixels in with the usual gutter, which leaves
  // icon and number visible while a name is typed.
  if (index.column() == kNameColumn)
    editor->setGeometry(option.rect.adjusted(
        GutterOf(index, QFontMetrics(option.font)).margin - XpRowLayout::kMarkPad, 0, 0, 0));
}

}  // namespace hopp
