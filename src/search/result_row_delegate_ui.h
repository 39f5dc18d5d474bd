#pragma once
#include <QColor>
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
                     const QModelIndex& index, const QRect& textRect) const;

  TXpListView* view_;
};

}  // namespace hopp
