#pragma once
#include <QObject>
#include <functional>

#include "app/start_tokens_qt.h"
#include "app/window_visibility.h"

class QAction;
class QWidget;
class QWindow;

namespace hopp {

class Panel1;
struct Settings;
class PreviewPart;
class SearchBox;
class StatusBar1;
class TrayPart;

// How the search window comes and goes on screen: shown in front, hidden, minimised, collapsed to
// its search bar and expanded again (WindowVisibility decides; this carries its steps out), and
// its window flags: a tool window beside a tray, a normal one without, on top or not.
class WindowPresence : public QObject {
 public:
  // The window and the bars whose sizes and focus it handles.
  struct Parts {
    QWidget* window = nullptr;
    Panel1* panel = nullptr;
    StatusBar1* statusBar = nullptr;
    PreviewPart* preview = nullptr;
    SearchBox* edit = nullptr;
    TrayPart* tray = nullptr;
    QAction* dontHide = nullptr;   // the "Don't Hide" menu item
    QAction* quitItem = nullptr;   // "Quit" of the window's menu, for a window without a tray
    Settings* settings = nullptr;  // its "Stay On Top" of each mode
    // A later start's tokens, used by the next Present only.
    std::function<StartTokens()> takeStartTokens;
  };
  WindowPresence(Parts parts, QObject* parent);

  // Shown at its whole height when it was hidden, then presented.
  void ShowWindow();
  // Shows the window as it is sized, un-minimised, in front, with the search box focused.
  void Present();
  // "--toggle": hidden when it is the active window (minimised without a tray), else shown.
  void Toggle();
  // Down to the search bar; brought on screen when hidden or minimised.
  void Collapse();
  void Expand();
  // Escape in the search box.
  void HideAsked();
  bool IsCollapsed() const;
  int CollapsedHeight() const;
  // The height the window expands to: its last one taller than the collapsed bars.
  int FullClientHeight() const { return fullClientHeight_; }

  // The window was sized before it is shown (no resize event comes then).
  void HeightPlaced();
  // A notification area came or went: without one the window is a normal one, which the taskbar
  // lists, and each mode has its own "Stay On Top".
  void ApplyTrayAvailability(bool available);
  void NStayOnTopClick();
  // The stored "Stay On Top" of the mode the window is in: with a notification area or without.
  bool& StayOnTopOfMode();

  // The events of the window that bear on it.
  void Resized();
  void Activated() { visibility_.Activated(); }
  void Exposed() { visibility_.Exposed(); }
  void ProgramStateChanged(Qt::ApplicationState state);

 private:
  WindowFacts Facts() const;
  void TakeStep(WindowStep step);
  void ResizeClient(int clientHeight);
  QWindow* NativeWindow();

  Parts parts_;
  QWidget& window_;
  WindowVisibility visibility_;
  int fullClientHeight_ = 200;
};

}  // namespace hopp
