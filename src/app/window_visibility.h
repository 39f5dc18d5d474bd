#pragma once
#include <cstdint>
#include <optional>

namespace hopp {

// What the search window does on screen in answer to an event.
enum class WindowStep {
  Nothing,
  Show,  // whole height when hidden, un-minimised, shown in front, the search box focused
  Hide,
  Minimise,  // instead of hiding, where nothing would bring a hidden window back
  Collapse,  // down to its search bar; shown first when hidden or minimised
  Expand,    // back to its whole height
};

// The window as it is when an event comes.
struct WindowFacts {
  bool visible = false;  // on screen, minimised or not
  bool minimised = false;
  bool active = false;       // the active window
  bool trayPresent = false;  // a notification area can call a hidden window back
  bool dontHide = false;     // "Don't Hide": a focus loss collapses instead of hiding
  bool modalUp = false;      // a modal dialog of ours is on screen
};

// A frame's top-left corner in screen pixels.
struct FramePoint {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const FramePoint&) const = default;
};

// When the search window shows, hides, collapses and expands. The window tells it the events
// and carries out the steps; what it remembers between events is here.
class WindowVisibility {
 public:
  // The window is about to be shown from hidden; `framePosition` is where its frame stands, or
  // none where the platform reports no window positions.
  void ShowingFromHidden(std::optional<FramePoint> framePosition);
  // The window became the active one. Shown while another window of ours was active (the options
  // dialog, the tray's menu), the program never turns active: this is what tells.
  void Activated() { activeSinceShown_ = true; }
  // The window manager exposed the window: it has framed it.
  void Exposed() { awaitingFrame_ = false; }

  WindowStep ProgramActive(const WindowFacts& window);
  // Hides the window (collapses it with Don't Hide), unless a dialog of ours is up, there is no
  // tray to call it back, or the loss is one from before the latest show, reported late.
  WindowStep ProgramInactive(const WindowFacts& window) const;
  // "--toggle": hidden when it is the active window, else shown.
  WindowStep Toggle(const WindowFacts& window) const;
  // Escape in the search box.
  WindowStep HideAsked(const WindowFacts& window) const;

  // The frame position to ask for again after a resize. A window resized before the window
  // manager has framed it is put with its client area at the frame's position, a title bar lower
  // each time; the window manager takes the last request. The frame's extents may be known
  // before the window is placed, so only the first exposure tells that it is framed.
  std::optional<FramePoint> FramePositionToKeep(bool visible) const;

 private:
  // Active since last shown from hidden: a focus loss from before the show, reported late, must
  // not hide the window again.
  bool activeSinceShown_ = false;
  bool awaitingFrame_ = false;  // shown from hidden, not yet framed by the window manager
  std::optional<FramePoint> showFramePosition_;  // the frame's position when last shown
};

}  // namespace hopp
