#include "app/window_presence_ui.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "app/preview_part_ui.h"
#include "app/search_bar_ui.h"
#include "app/status_bar_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_placement_qt.h"
#include "options/settings.h"
#include "preview/preview_splitter_ui.h"
#include "search/search_box_ui.h"

namespace hopp {

WindowPresence::WindowPresence(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), window_(*parts_.window) {}

void WindowPresence::ShowWindow() {
  if (!window_.isVisible()) Expand();  // shown from hidden: full height, whatever it was before
  Present();
}

void WindowPresence::Present() {
  // A later start's token makes the desktop's focus-stealing prevention let the window come
  // to the front; it is used once.
  const StartTokens tokens = parts_.takeStartTokens ? parts_.takeStartTokens() : StartTokens{};
  if (!tokens.Empty()) PrepareActivation(*NativeWindow(), tokens);
  // show() and raise() leave a window that the user minimised iconic.
  if (window_.windowState() & Qt::WindowMinimized)
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  if (!window_.isVisible()) {
    std::optional<FramePoint> frame;
    if (PlatformReportsWindowPositions()) frame = FramePoint{window_.pos().x(), window_.pos().y()};
    visibility_.ShowingFromHidden(frame);
  }
  window_.show();
  window_.raise();
  window_.activateWindow();
  if (!tokens.Empty()) CompleteActivation(*NativeWindow(), tokens);
  parts_.edit->setFocus();
  parts_.edit->selectAll();
}

QWindow* WindowPresence::NativeWindow() {
  (void)window_.winId();  // creates the platform window when it was never shown
  return window_.windowHandle();
}

WindowFacts WindowPresence::Facts() const {
  WindowFacts facts;
  facts.visible = window_.isVisible();
  facts.minimised = window_.isMinimized();
  facts.active = window_.isActiveWindow();
  facts.trayPresent = !parts_.tray->WithoutTray();
  facts.dontHide = parts_.dontHide->isChecked();
  facts.modalUp = QApplication::activeModalWidget() != nullptr;
  return facts;
}

void WindowPresence::TakeStep(WindowStep step) {
  switch (step) {
    case WindowStep::Nothing:
      return;
    case WindowStep::Show:
      return ShowWindow();
    case WindowStep::Hide:
      return window_.hide();
    case WindowStep::Minimise:
      return window_.showMinimized();
    case WindowStep::Collapse:
      return Collapse();
    case WindowStep::Expand:
      return Expand();
  }
}

void WindowPresence::Toggle() {
  TakeStep(visibility_.Toggle(Facts()));
}

void WindowPresence::HideAsked() {
  TakeStep(visibility_.HideAsked(Facts()));
}

void WindowPresence::ProgramStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive)
    TakeStep(visibility_.ProgramActive(Facts()));
  else if (state == Qt::ApplicationInactive)
    TakeStep(visibility_.ProgramInactive(Facts()));
}

int WindowPresence::CollapsedHeight() const {
  return parts_.panel->height();
}

bool WindowPresence::IsCollapsed() const {
  return window_.height() <= CollapsedHeight() + parts_.statusBar->height();
}

void WindowPresence::Collapse() {
  // Hidden first, so that their minimum heights do not hold the window open.
  parts_.preview->Splitter1()->hide();
  parts_.statusBar->hide();
  window_.layout()->activate();
  ResizeClient(CollapsedHeight());
  if (!window_.isVisible() || window_.isMinimized()) Present();
}

void WindowPresence::Expand() {
  ResizeClient(fullClientHeight_);
}

void WindowPresence::ResizeClient(int clientHeight) {
  window_.resize(window_.width(), clientHeight);
  if (const std::optional<FramePoint> frame = visibility_.FramePositionToKeep(window_.isVisible()))
    window_.windowHandle()->setFramePosition(
        QPoint(static_cast<int>(frame->x), static_cast<int>(frame->y)));
}

void WindowPresence::HeightPlaced() {
  if (window_.height() > 200) fullClientHeight_ = window_.height();
}

void WindowPresence::Resized() {
  HeightPlaced();
  const int height = window_.height();
  const int bars = parts_.panel->height() + parts_.statusBar->height();
  parts_.statusBar->setVisible(height >= bars);
  parts_.preview->Splitter1()->setVisible(height > bars);
}

bool& WindowPresence::StayOnTopOfMode() {
  return parts_.tray->WithoutTray() ? parts_.settings->StayOnTopWithoutTray
                                    : parts_.settings->StayOnTop;
}

void WindowPresence::ApplyTrayAvailability(bool available) {
  parts_.quitItem->setVisible(!available);
  // Without a notification area the window is a normal one, which the taskbar lists; each mode
  // has its own "Stay On Top".
  Qt::WindowFlags flags =
      (window_.windowFlags() & ~Qt::WindowType_Mask) | (available ? Qt::Tool : Qt::Window);
  flags.setFlag(Qt::WindowStaysOnTopHint, StayOnTopOfMode());
  if (flags != window_.windowFlags()) {
    const bool wasVisible = window_.isVisible();
    window_.setWindowFlags(flags);
    if (wasVisible) window_.show();  // changing the flags hides a window
  }
  if (!available) ShowWindow();  // with one, the tray part moves the icon into it
}

void WindowPresence::NStayOnTopClick() {
  parts_.tray->HideTrayIcon();
  const bool wasVisible = window_.isVisible();
  StayOnTopOfMode() = !window_.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  window_.setWindowFlag(Qt::WindowStaysOnTopHint, StayOnTopOfMode());
  if (wasVisible) window_.show();  // changing the flags hides a window
  if (!parts_.tray->WithoutTray()) parts_.tray->ShowTrayIcon();
}

}  // namespace hopp
