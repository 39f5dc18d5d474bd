#include "app/timer_safty_part_ui.h"

#include <QMessageBox>

namespace hopp {

TimerSaftyPart::TimerSaftyPart(const Settings& settings, const LanguageSlots& language,
                               Window window, ReloadReadings readings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      language_(language),
      window_(std::move(window)),
      timer_(std::move(readings), window_.rebuilding) {
  connect(&timer_, &ReloadTimer::lowMemory, this, &TimerSaftyPart::TimerSaftyLowMemory);
  connect(&timer_, &ReloadTimer::idleReloadDue, this, &TimerSaftyPart::TimerSaftyIdleReload);
}

void TimerSaftyPart::Arm() {
  ReloadTimerSettings timer;
  timer.CheckMemory = settings_.CheckMemory;
  timer.CheckSleep = settings_.CheckSleep;
  timer.CheckMemoryTime = settings_.CheckMemoryTime;
  timer.CheckSleepTime = settings_.CheckSleepTime;
  timer.CpuUsage = settings_.CpuUsage;
  timer_.Arm(timer);
}

void TimerSaftyPart::TimerSaftyLowMemory() {
  // One message at a time: ticks while it waits for the user add no more boxes.
  if (memoryBox_) return;
  memoryBox_ =
      new QMessageBox(QMessageBox::Warning, "Hopp", QString::fromStdString(language_.ErrorMemory),
                      QMessageBox::Ok, window_.widget->isVisible() ? window_.widget : nullptr);
  memoryBox_->setAttribute(Qt::WA_DeleteOnClose);
  // Not modal: the timer and the rest of the program go on while it waits.
  connect(memoryBox_, &QMessageBox::finished, this, [this] {
    memoryBox_ = nullptr;
    CloseRequest();
  });
  memoryBox_->show();
}

void TimerSaftyPart::CloseRequest() {
  if (window_.widget->isVisible() && !window_.withoutTray()) {
    window_.widget->hide();
    return;
  }
  window_.quit();
}

void TimerSaftyPart::TimerSaftyIdleReload() {
  // No search afterwards and no refresh of the rows beyond what a new index brings.
  window_.rebuildWithoutSearch([this] { timer_.IdleReloadEnded(); });
}

}  // namespace hopp
