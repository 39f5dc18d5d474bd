#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;

namespace hopp {

// Drags the selected entries out of the result list as files (text/uri-list, copy or move),
// with the left or the right button. A press records the point (a right press while rows are
// selected adds the row under the pointer to the selection, and its context menu waits for the
// release); a move beyond kDragStartDistance starts the drag of the selected entries that still
// exist. Watches the list's viewport; the list itself is unchanged.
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
  bool clickOnSelection_ = false;  // a left press on one of several selected rows
};

}  // namespace hopp
