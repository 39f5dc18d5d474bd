#pragma once
#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QStyledItemDelegate>

namespace hopp {

class TXpListView;

// Where the parts of a row go, in pixels from the row's left edge.
struct XpRowLayout {
  static constexpr int kSmallImageSize = 16;
  static constexpr int kStateImageWidth = 20;  // an empty state image list only widens the margin
  static constexpr int kMargin = kSmallImageSize + 6 + kStateImageWidth + 4;  // 46
  static constexpr int kRowNumberRight = kMargin - 25;
  static constexpr int kIconLeft = kMargin - kSmallImageSize - 4;
  static constexpr int kTextInset = 6;  // other columns' text from their left edge
  static constexpr int kTextRightGap = 2;
  static constexpr int kMarkPad = 2;  // selection mark beyond the name text
};

// The margin in front of the name as drawn: wider than XpRowLayout's where the page's largest
// row number needs more room, so that no digit is cut.
struct RowGutter {
  int numberRight = XpRowLayout::kRowNumberRight;
  int iconLeft = XpRowLayout::kIconLeft;
  int margin = XpRowLayout::kMargin;
};
RowGutter GutterFor(const QFontMetrics& metrics, qlonglong largestNumber);
// The gutter of the page that `model` holds.
RowGutter PageGutter(const QAbstractItemModel& model, const QFontMetrics& metrics);

// The window colour with 9 taken from each channel, none below 0.
QColor ColumnShadeColor(const QPalette& palette);

// Draws one cell of the result list: column backgrounds (the highlight column shaded), the
// selection mark behind the name only, the focus rectangle, the icon and the grey row number.
class XpRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit XpRowDelegate(TXpListView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 private:
  void PaintNameCell(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index, const QRect& textRect,
                     const RowGutter& gutter) const;
  RowGutter GutterOf(const QModelIndex& index, const QFontMetrics& metrics) const;

  TXpListView* view_;
};

}  // namespace hopp
