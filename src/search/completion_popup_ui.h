#pragma once
#include <QListWidget>
#include <QStringList>

class QKeyEvent;

namespace hopp {

// A frameless list shown under the search box that never takes the focus. While it is shown it
// takes over Enter, Escape, Up, Down, Page Up and Page Down typed anywhere in the application,
// so the box keeps the focus and the caret while the user moves through the rows.
class TExPopupListBox : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 14;

  // `owner` gives the pop-up its transient parent and lifetime; the pop-up stays a window of
  // its own.
  explicit TExPopupListBox(QWidget* owner);
  ~TExPopupListBox() override;

  // Rows become `texts`, none highlighted, scrolled to the top.
  void SetItems(const QStringList& texts);
  QStringList Items() const;

  // Height in rows; the client height becomes that many row heights.
  void SetRowCount(int rows);
  int RowCount() const { return rowCount_; }
  void SetClientWidth(int width);
  // Row height: the item height, or the font's line height when that is taller, so that the
  // text is never clipped.
  int RowHeight() const;

  // Shows the pop-up with its top-left corner at `screenPoint`, leaving the focus where it is.
  void ShowAt(const QPoint& screenPoint);

  // -1 when no row is highlighted.
  int HighlightedRow() const;
  void SetHighlightedRow(int row);

 signals:
  // Enter, or a mouse click in the pop-up; comes before `selected`.
  void clicked();
  // A row was chosen: Enter on the highlighted row, or a click on a row.
  void selected(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static bool IsTakenOverKey(int key);
  void HandleTakenOverKey(int key);
  void Choose();
  void MoveHighlight(int row);
  int RowsPerPage() const;
  bool IsOwnWindow(QObject* object) const;
  void ApplyHeight();

  int rowCount_ = 3;
  bool filtering_ = false;
};

}  // namespace hopp
