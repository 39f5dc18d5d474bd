// THoppMain: TimerSafty, the memory guard and the idle reload.
#include <QMessageBox>

#include "app/hopp_main_ui.h"
#include "app/program_end_ui.h"
#include "index/reload_timer_qt.h"

namespace hopp {

void THoppMain::BuildReloadTimer() {
  reloadTimer_ = new ReloadTimer(
      MachineReloadReadings(), [this] { return rebuilder_->Running(); }, this);
  connect(reloadTimer_, &ReloadTimer::lowMemory, this, &THoppMain::TimerSaftyLowMemory);
  connect(reloadTimer_, &ReloadTimer::idleReloadDue, this, &THoppMain::TimerSaftyIdleReload);
}

void THoppMain::ArmReloadTimer() {
  ReloadTimerSettings timer;
  timer.CheckMemory = settings_.CheckMemory;
  timer.CheckSleep = settings_.CheckSleep;
  timer.CheckMemoryTime = settings_.CheckMemoryTime;
  timer.CheckSleepTime = settings_.CheckSleepTime;
  timer.CpuUsage = settings_.CpuUsage;
  reloadTimer_->Arm(timer);
}

void THoppMain::TimerSaftyLowMemory() {
  // One message at a time: ticks while it waits for the user add no more boxes.
  if (memoryBox_) return;
  memoryBox_ =
      new QMessageBox(QMessageBox::Warning, "Hopp", QString::fromStdString(slots_.ErrorMemory),
                      QMessageBox::Ok, isVisible() ? this : nullptr);
  memoryBox_->setAttribute(Qt::WA_DeleteOnClose);
  // Not modal: the timer and the rest of the program go on while it waits.
  connect(memoryBox_, &QMessageBox::finished, this, [this] {
    memoryBox_ = nullptr;
    CloseRequest();
  });
  memoryBox_->show();
}

void THoppMain::CloseRequest() {
  if (isVisible() && !WithoutTray()) {
    hide();
    return;
  }
  end_->NQuitClick();
}

void THoppMain::TimerSaftyIdleReload() {
  // No search afterwards and no refresh of the rows beyond what a new index brings.
  RebuildWithoutSearch([this] { reloadTimer_->IdleReloadEnded(); });
}

}  // namespace hopp
