// THoppMain: the window-level commands and events; WindowPresence shows, hides and collapses.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <QWindow>
#include <utility>

#include "app/hopp_main_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_presence_ui.h"
#include "search/result_list_view_ui.h"
#include "search/search_box_ui.h"

namespace hopp {

void THoppMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  edit1_->setFocus();
  edit1_->selectAll();
}

void THoppMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) presence_->Activated();
}

void THoppMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  presence_->Resized();  // FormResize
}

void THoppMain::NDontHideClick() {
  edit1_->SetDontHide(menus_.NDontHide->isChecked());
}

void THoppMain::wheelEvent(QWheelEvent* event) {
  if (edit1_->hasFocus() && event->angleDelta().y() < 0) {
    edit1_->SynthesizeDown();
    event->accept();
    return;
  }
  QWidget::wheelEvent(event);
}

void THoppMain::contextMenuEvent(QContextMenuEvent* event) {
  menus_.PopupMenu1->popup(event->globalPos());
}

bool THoppMain::eventFilter(QObject* watched, QEvent* event) {
  // A window manager exposes a window only once it has framed it.
  if (event->type() == QEvent::Expose && watched == windowHandle()) presence_->Exposed();
  // While a name is being edited in the list, its keys (Ctrl+C, F5, ...) belong to the editor.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor && editor != edit1_ && list_->isAncestorOf(editor)) {
      event->accept();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace hopp
