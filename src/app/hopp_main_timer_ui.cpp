// THoppMain: TimerSafty, the memory guard and the idle reload, wired to the window.
#include "app/hopp_main_ui.h"
#include "app/program_end_ui.h"
#include "app/timer_safty_part_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_index.h"

namespace hopp {

// BuildWidgets calls this from the constructor, before FormCreate has loaded the settings and
// armed the timer. The callbacks capture only the window, so they look up the tray, the rebuilder
// and the index when they run.
void THoppMain::BuildReloadTimer() {
  TimerSaftyPart::Window window;
  window.widget = this;
  window.withoutTray = [this] { return tray_->WithoutTray(); };
  window.quit = [this] { end_->NQuitClick(); };
  window.rebuilding = [this] { return rebuilder_->Running(); };
  window.rebuildWithoutSearch = [this](std::function<void()> done) {
    index_->RebuildWithoutSearch(std::move(done));
  };
  timerSafty_ =
      new TimerSaftyPart(settings_, slots_, std::move(window), MachineReloadReadings(), this);
}

// Valid only after BuildReloadTimer; until then timerSafty_ is null.
ReloadTimer& THoppMain::SaftyTimer() {
  return timerSafty_->SaftyTimer();
}

}  // namespace hopp
