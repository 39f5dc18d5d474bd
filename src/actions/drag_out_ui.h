#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;

namespace hopp {

// Drags the selected entries out of the result list as files (text/uri-list, copy or move),
// with the left button. A left press on a selected row records the point; a move beyond
// kDragStartDistance then starts the drag of the selected entries that still exist. A left
// press anywhere else is the list's own: its move selects rows by a band. The right button is
// left to the list and its context menu. Watches the list's viewport; the list itself is
// unchanged.
class DragOut : public QObject {
  Q_OBJECT
 public:
  DragOut(QAbstractItemView* list, std::function<std::vector<std::string>()> selectedPaths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Press(const QPoint& pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  bool Move(const QPoint& pos, Qt::MouseButtons buttons);
  bool Release(const QPoint& pos, Qt::MouseButton button);
  void StartDrag();

  QAbstractItemView* list_;
  // Kept: the viewport still sends events while the list is half destroyed.
  QObject* viewport_;
  std::function<std::vector<std::string>()> selectedPaths_;
  QPoint dragStart_;               // DragStartX, DragStartY
  bool armed_ = false;             // a press with rows selected, no drag yet
  bool clickOnSelection_ = false;  // a left press held back from the list until its release
  Qt::KeyboardModifiers pressModifiers_;
};

}  // namespace hopp
