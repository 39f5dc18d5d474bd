// THoppMain: showing, hiding, collapsing, and the window-level commands.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QWheelEvent>
#include <QWindow>
#include <optional>
#include <utility>

#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/search_bar_ui.h"
#include "app/status_bar_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_commands_ui.h"
#include "app/window_placement_qt.h"
#include "search/result_list_view_ui.h"
#include "search/search_box_ui.h"

namespace hopp {

void THoppMain::ShowWindow() {
  if (!isVisible()) Expand();  // shown from hidden: full height, whatever it was before
  Present();
}

void THoppMain::Present() {
  // A later start's token makes the desktop's focus-stealing prevention let the window come
  // to the front; it is used once.
  const StartTokens tokens = commands_->TakeStartTokens();
  if (!tokens.Empty()) PrepareActivation(*NativeWindow(), tokens);
  // show() and raise() leave a window that the user minimised iconic.
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  if (!isVisible()) {
    std::optional<FramePoint> frame;
    if (PlatformReportsWindowPositions()) frame = FramePoint{pos().x(), pos().y()};
    visibility_.ShowingFromHidden(frame);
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

WindowFacts THoppMain::VisibilityFacts() const {
  WindowFacts facts;
  facts.visible = isVisible();
  facts.minimised = isMinimized();
  facts.active = isActiveWindow();
  facts.trayPresent = !tray_->WithoutTray();
  facts.dontHide = menus_.NDontHide->isChecked();
  facts.modalUp = QApplication::activeModalWidget() != nullptr;
  return facts;
}

void THoppMain::TakeStep(WindowStep step) {
  switch (step) {
    case WindowStep::Nothing:
      return;
    case WindowStep::Show:
      return ShowWindow();
    case WindowStep::Hide:
      return hide();
    case WindowStep::Minimise:
      return showMinimized();
    case WindowStep::Collapse:
      return Collapse();
    case WindowStep::Expand:
      return Expand();
  }
}

void THoppMain::Toggle() {
  TakeStep(visibility_.Toggle(VisibilityFacts()));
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
  if (const std::optional<FramePoint> frame = visibility_.FramePositionToKeep(isVisible()))
    windowHandle()->setFramePosition(
        QPoint(static_cast<int>(frame->x), static_cast<int>(frame->y)));
}

void THoppMain::Expand() {
  ResizeClient(fullClientHeight_);
}

void THoppMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) visibility_.Activated();
}

void THoppMain::OnApplicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive)
    TakeStep(visibility_.ProgramActive(VisibilityFacts()));
  else if (state == Qt::ApplicationInactive)
    TakeStep(visibility_.ProgramInactive(VisibilityFacts()));
}

bool& THoppMain::StayOnTopOfMode() {
  return tray_->WithoutTray() ? settings_.StayOnTopWithoutTray : settings_.StayOnTop;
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
  if (!available) ShowWindow();  // with one, the tray part moves the icon into it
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
  if (!tray_->WithoutTray()) tray_->ShowTrayIcon();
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
  if (event->type() == QEvent::Expose && watched == windowHandle()) visibility_.Exposed();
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
