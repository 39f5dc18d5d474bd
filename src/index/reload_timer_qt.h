#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "index/cpu_meter.h"
#include "index/reload_schedule.h"

namespace hopp {

// The readings one tick takes from the machine; tests replace them.
struct ReloadReadings {
  std::function<bool()> enoughMemory;
  std::function<std::optional<CursorPos>()> cursor;
  std::function<std::optional<uint32_t>()> sessionIdleMs;
  std::function<int()> cpuMeter;  // the processor-usage meter: use since its previous reading
  std::function<uint32_t()> now;
};

// The readings of this machine: free memory from /proc/meminfo and the cgroup, the pointer from
// the window system (none on Wayland, which tells no global position; the desktop's idle time
// over D-Bus there instead, where it offers one), the processor from /proc/stat.
ReloadReadings MachineReloadReadings();

// TimerSafty: every CheckMemoryTime seconds the memory guard and the idle reload. The decisions
// are ReloadScheduler's; this runs the timer, takes the readings and takes the processor sample
// from a second timer 100 ms later, so the window's thread never sleeps.
class ReloadTimer : public QObject {
  Q_OBJECT

 public:
  // `rebuilding` tells whether a rebuild of any origin is running.
  ReloadTimer(ReloadReadings readings, std::function<bool()> rebuilding, QObject* parent = nullptr);

  // Arms or stops the timer for the settings; the idle state is kept.
  void Arm(const ReloadTimerSettings& settings);
  bool IsArmed() const { return timer_.isActive(); }
  int IntervalMs() const { return timer_.interval(); }
  // A processor sample is being taken: its end decides on the idle reload.
  bool IsSampling() const { return sample_.isActive(); }
  // The idle reload that idleReloadDue started has ended.
  void IdleReloadEnded();

  // One tick, as the timer runs it (for tests).
  void TimerSaftyTimer();

 signals:
  // Too little free memory: show the message, then ask the window to close.
  void lowMemory();
  // Rebuild the index now, without searching again; call IdleReloadEnded when it has ended.
  void idleReloadDue();

 private:
  void CpuSampleDone();

  ReloadReadings readings_;
  std::function<bool()> rebuilding_;
  ReloadScheduler scheduler_;
  QTimer timer_;
  QTimer sample_;
};

}  // namespace hopp
