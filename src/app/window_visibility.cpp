#include "app/window_visibility.h"

namespace hopp {

void WindowVisibility::ShowingFromHidden(std::optional<FramePoint> framePosition) {
  activeSinceShown_ = false;
  if (!framePosition) return;
  showFramePosition_ = framePosition;
  awaitingFrame_ = true;
}

WindowStep WindowVisibility::ProgramActive(const WindowFacts& window) {
  if (!window.visible) return WindowStep::Nothing;
  activeSinceShown_ = true;
  return window.dontHide ? WindowStep::Expand : WindowStep::Nothing;
}

WindowStep WindowVisibility::ProgramInactive(const WindowFacts& window) const {
  if (!window.visible || !activeSinceShown_ || window.modalUp) return WindowStep::Nothing;
  if (window.dontHide) return WindowStep::Collapse;
  // Without a tray nothing would bring a hidden window back: it stays.
  return window.trayPresent ? WindowStep::Hide : WindowStep::Nothing;
}

WindowStep WindowVisibility::Toggle(const WindowFacts& window) const {
  if (!window.visible || window.minimised || !window.active) return WindowStep::Show;
  return HideAsked(window);
}

WindowStep WindowVisibility::HideAsked(const WindowFacts& window) const {
  // The taskbar brings a minimised window back; a hidden one without a tray could not be.
  return window.trayPresent ? WindowStep::Hide : WindowStep::Minimise;
}

std::optional<FramePoint> WindowVisibility::FramePositionToKeep(bool visible) const {
  if (!awaitingFrame_ || !visible) return std::nullopt;
  return showFramePosition_;
}

}  // namespace hopp
