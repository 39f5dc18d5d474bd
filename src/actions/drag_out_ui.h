#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;

namespace hopp {

// Drags the selected entries out of the result list as files (text/uri-list, copy or move),
// with the left or the right button, as file managers do. A left press on a selected row, or a
// right press while rows are selected (which adds the row under the pointer to the selection;
// its context menu waits for the release), records the point; a move beyond
// kDragStartDistance then starts the drag of the selected entries that still exist. A left
// press anywhere else is the list's own: its move selects rows by a band. Watches the list's
// viewport; the list itself is unchanged.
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
  bool rightPressed_ = false;      // its context menu waits for the release
  bool clickOnSelection_ = false;  // a left press held back from the list until its release
  Qt::KeyboardModifiers pressModifiers_;
};

}  // namespace hopp
