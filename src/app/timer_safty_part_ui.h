#pragma once
#include <QObject>
#include <functional>

#include "index/reload_timer_qt.h"
#include "options/language_slots.h"
#include "options/settings_data.h"

class QMessageBox;
class QWidget;

namespace hopp {

// TimerSafty as the window carries it out: ReloadTimer decides, this part shows the memory
// guard's message and then asks the window to close, and runs the idle reload.
class TimerSaftyPart : public QObject {
  Q_OBJECT
 public:
  // What the part asks of the search window.
  struct Window {
    // The message's parent while on screen; a close request hides it while a tray can call it
    // back.
    QWidget* widget = nullptr;
    std::function<bool()> withoutTray;
    std::function<void()> quit;        // "Quit": the files saved, then the program ends
    std::function<bool()> rebuilding;  // a rebuild of any origin is running
    // A rebuild without a search afterwards; `done` runs when it has ended.
    std::function<void(std::function<void()> done)> rebuildWithoutSearch;
  };

  // `settings` and `language` are read at each Arm and each message: they must outlive the part.
  // `readings` are the machine's (MachineReloadReadings) but in tests.
  TimerSaftyPart(const Settings& settings, const LanguageSlots& language, Window window,
                 ReloadReadings readings, QObject* parent = nullptr);

  // Armed (or stopped) for the settings; the options dialog's OK arms it again.
  void Arm();
  ReloadTimer& SaftyTimer() { return timer_; }

 private:
  void TimerSaftyLowMemory();
  // The close request of the memory guard: a window on screen hides, a hidden one (or one
  // without a tray) ends the program with its files saved.
  void CloseRequest();
  void TimerSaftyIdleReload();

  const Settings& settings_;
  const LanguageSlots& language_;
  const Window window_;
  ReloadTimer timer_;
  QMessageBox* memoryBox_ = nullptr;  // the message while it is on screen
};

}  // namespace hopp
