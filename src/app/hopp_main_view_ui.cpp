// THoppMain: showing, hiding, collapsing, and the window-level commands.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QWheelEvent>
#include <QWindow>
#include <utility>

#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/search_bar_ui.h"
#include "app/status_bar_ui.h"
#include "app/window_placement_qt.h"
#include "search/result_list_view_ui.h"
#include "search/search_box_ui.h"
#include "tray/tray_icon_ui.h"
#include "tray/tray_presence_ui.h"

namespace hopp {

void THoppMain::ShowWindow() {
  if (!isVisible()) Expand();  // shown from hidden: full height, whatever it was before
  Present();
}

void THoppMain::Present() {
  // A later start's token makes the desktop's focus-stealing prevention let the window come
  // to the front; it is used once.
  const StartTokens tokens = std::exchange(startTokens_, {});
  if (!tokens.Empty()) PrepareActivation(*NativeWindow(), tokens);
  // show() and raise() leave a window that the user minimised iconic.
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  if (!isVisible()) activeSinceShown_ = false;
  if (!isVisible() && PlatformReportsWindowPositions()) {
    showFramePosition_ = pos();
    awaitingFrame_ = true;
  }
  show();
  raise();
  activateWindow();
  if (!tokens.Empty()) CompleteActivation(*NativeWindow(), tokens);
  edit1_->setFocus();
  edit1_->selectAll();
}

QWindow* THoppMain::NativeWindow() {
  (void)winId();  // creates the platform window when it was never shown
  return windowHandle();
}

void THoppMain::Toggle() {
  if (!isVisible() || isMinimized() || !isActiveWindow()) return ShowWindow();
  if (WithoutTray())
    showMinimized();  // a hidden window could not be called back
  else
    hide();
}

void THoppMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  edit1_->setFocus();
  edit1_->selectAll();
}

int THoppMain::CollapsedHeight() const {
  return panel1_->height();
}

bool THoppMain::IsCollapsed() const {
  return height() <= CollapsedHeight() + statusBar_->height();
}

void THoppMain::Collapse() {
  // Hidden first, so that their minimum heights do not hold the window open.
  preview_->Splitter1()->hide();
  statusBar_->hide();
  layout()->activate();
  ResizeClient(CollapsedHeight());
  if (!isVisible() || isMinimized()) Present();
}

void THoppMain::ResizeClient(int clientHeight) {
  resize(width(), clientHeight);
  // A window resized before the window manager has framed it is put with its client area at
  // the frame's position, a title bar lower each time: the frame's position is asked for again,
  // and the window manager takes the last request. The frame's extents may be known before the
  // window is placed, so only the first exposure tells that it is framed.
  if (awaitingFrame_ && showFramePosition_ && isVisible())
    windowHandle()->setFramePosition(*showFramePosition_);
}

void THoppMain::Expand() {
  ResizeClient(fullClientHeight_);
}

// Shown while another window of ours was active (the options dialog, the tray's menu), the
// program stays active: the window's own activation is what tells.
void THoppMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) activeSinceShown_ = true;
}

void THoppMain::OnApplicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    if (!isVisible()) return;
    activeSinceShown_ = true;
    if (menus_.NDontHide->isChecked()) Expand();
    return;
  }
  if (state != Qt::ApplicationInactive || !isVisible() || !activeSinceShown_) return;
  if (QApplication::activeModalWidget()) return;  // a dialog of ours is on screen
  if (menus_.NDontHide->isChecked())
    Collapse();
  else if (!WithoutTray())  // without a tray, nothing would bring a hidden window back
    hide();
}

bool THoppMain::WithoutTray() const {
  return !trayPresence_->Available();
}

bool& THoppMain::StayOnTopOfMode() {
  return WithoutTray() ? settings_.StayOnTopWithoutTray : settings_.StayOnTop;
}

void THoppMain::ApplyTrayAvailability(bool available) {
  menus_.NQuit1->setVisible(!available);
  // Without a notification area the window is a normal one, which the taskbar lists; each mode
  // has its own "Stay On Top".
  Qt::WindowFlags flags =
      (windowFlags() & ~Qt::WindowType_Mask) | (available ? Qt::Tool : Qt::Window);
  flags.setFlag(Qt::WindowStaysOnTopHint, StayOnTopOfMode());
  if (flags != windowFlags()) {
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) show();  // changing the flags hides a window
  }
  if (available) {
    tray_->HideTrayIcon();  // into the new notification area
    tray_->ShowTrayIcon();
  } else {
    ShowWindow();
  }
}

void THoppMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void THoppMain::FormResize() {
  if (height() > 200) fullClientHeight_ = height();
  const bool roomForStatus = height() >= panel1_->height() + statusBar_->height();
  statusBar_->setVisible(roomForStatus);
  preview_->Splitter1()->setVisible(height() > panel1_->height() + statusBar_->height());
}

void THoppMain::NDontHideClick() {
  edit1_->SetDontHide(menus_.NDontHide->isChecked());
}

void THoppMain::NStayOnTopClick() {
  tray_->HideTrayIcon();
  const bool wasVisible = isVisible();
  StayOnTopOfMode() = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowStaysOnTopHint, StayOnTopOfMode());
  if (wasVisible) show();  // changing the flags hides a window
  if (!WithoutTray()) tray_->ShowTrayIcon();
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
  if (event->type() == QEvent::Expose && watched == windowHandle()) awaitingFrame_ = false;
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
