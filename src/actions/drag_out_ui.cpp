#include "actions/drag_out_ui.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>

#include "actions/clipboard_files.h"
#include "actions/drag_out.h"

namespace hopp {

DragOut::DragOut(QAbstractItemView* list, std::function<std::vector<std::string>()> selectedPaths)
    : QObject(list),
      list_(list),
      viewport_(list->viewport()),
      selectedPaths_(std::move(selectedPaths)) {
  viewport_->installEventFilter(this);
}

bool DragOut::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      return Press(mouse->position().toPoint(), mouse->button(), mouse->modifiers());
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      return Move(mouse->position().toPoint(), mouse->buttons());
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      return Release(mouse->position().toPoint(), mouse->button());
    }
    default:
      return false;
  }
}

bool DragOut::Press(const QPoint& pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  armed_ = clickOnSelection_ = false;
  QItemSelectionModel* selection = list_->selectionModel();
  // The right button is the list's: its press opens the menu. Under X11 a drop target, not the
  // source, picks copy or move, so a right drag could offer nothing a left one does not.
  if (!selection || button != Qt::LeftButton) return false;
  const QModelIndex under = list_->indexAt(pos);
  dragStart_ = pos;
  // Only a press on the selection can become a drag; anywhere else the list's own press and
  // move select the rows a band covers. A plain or Ctrl press on a selected row keeps the
  // selection whole for a drag; without a drag, the release does what that click would have.
  if (!under.isValid() || !selection->isRowSelected(under.row())) return false;
  if (modifiers & Qt::ShiftModifier) return false;  // Shift extends the range, as a click does
  armed_ = true;
  pressModifiers_ = modifiers;
  clickOnSelection_ = modifiers == Qt::ControlModifier ||
                      (modifiers == Qt::NoModifier && selection->selectedRows().size() > 1);
  return clickOnSelection_;
}

bool DragOut::Move(const QPoint& pos, Qt::MouseButtons buttons) {
  if (!armed_ || !(buttons & Qt::LeftButton)) return false;
  if (!DragDistanceReached(dragStart_.x(), dragStart_.y(), pos.x(), pos.y()))
    return true;  // no selection by dragging meanwhile: the press may still become a drag
  armed_ = clickOnSelection_ = false;
  StartDrag();
  return true;
}

bool DragOut::Release(const QPoint& pos, Qt::MouseButton button) {
  const bool click = clickOnSelection_ && button == Qt::LeftButton;
  armed_ = clickOnSelection_ = false;
  if (click) {
    const QModelIndex under = list_->indexAt(pos);
    const auto command = pressModifiers_ == Qt::ControlModifier
                             ? QItemSelectionModel::Toggle
                             : QItemSelectionModel::ClearAndSelect;
    if (under.isValid())
      list_->selectionModel()->setCurrentIndex(under, command | QItemSelectionModel::Rows);
    return true;
  }
  return false;
}

void DragOut::StartDrag() {
  try {
    const std::vector<std::string> paths = ExistingDragPaths(selectedPaths_());
    if (paths.empty()) return;
    auto* data = new QMimeData;
    for (const auto& [type, bytes] : FileClipboardFormats(paths, ClipboardOperation::Copy)) {
      if (type == "text/uri-list" || type == "text/plain")
        data->setData(QString::fromStdString(type),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    auto* drag = new QDrag(list_);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  } catch (...) {
    // A drag that cannot be prepared simply does not happen.
  }
}

}  // namespace hopp
