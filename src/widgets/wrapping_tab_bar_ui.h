#pragma once
#include <QTabBar>
#include <QTabWidget>
#include <vector>

namespace hopp {

// A tab bar that lays its tabs in as many rows as its width needs instead of scrolling them,
// so that every tab stays in sight at any width, font or language. Within a bar of several
// rows each row is stretched to the full width. QTabBar's own layout is left in place for Qt's
// keyboard handling; what is drawn and clicked follows WrappedTabRect.
class WrappingTabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit WrappingTabBar(QWidget* parent = nullptr);

  // Where tab `index` is drawn at the present width.
  QRect WrappedTabRect(int index) const;
  int RowCount() const { return static_cast<int>(RowsFor(LayoutWidth()).size()); }

  // All tabs in one row wide; as high as the rows the tab widget's width needs.
  QSize sizeHint() const override;
  // As wide as the widest tab, one row high: the tab widget may be narrower than one row.
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void tabLayoutChange() override;

 private:
  struct Row {
    int first = 0;
    int count = 0;
  };
  std::vector<Row> RowsFor(int width) const;
  std::vector<QRect> RectsFor(int width) const;
  int LayoutWidth() const;
  int RowHeight() const;
  int IndexAt(const QPoint& pos) const;
  void FollowRowCount();

  int hoverIndex_ = -1;
  int shownRows_ = 1;
};

// A tab widget whose tabs wrap onto rows (WrappingTabBar) instead of scrolling.
class WrappingTabWidget : public QTabWidget {
  Q_OBJECT
 public:
  explicit WrappingTabWidget(QWidget* parent = nullptr);
  WrappingTabBar* WrappingBar() const { return bar_; }

 private:
  WrappingTabBar* bar_;
};

}  // namespace hopp
