#pragma once
#include <cstdint>
#include <optional>

namespace hopp {

// The settings that pace the memory guard and the idle reload.
struct ReloadTimerSettings {
  bool CheckMemory = true;
  bool CheckSleep = true;
  int32_t CheckMemoryTime = 30;  // seconds between ticks
  int32_t CheckSleepTime = 20;   // minutes without activity; negative: always exceeded
  int32_t CpuUsage = 70;         // an idle reload starts only below this percentage
};

// The tick interval in milliseconds, or nullopt when the timer stays off: both checks off, or an
// interval of 0 or less (a timer that never ticks).
std::optional<int> ReloadTimerInterval(const ReloadTimerSettings& settings);

// Milliseconds of a steady clock, wrapping around after 49.7 days like the tick counter that
// the idle arithmetic was made for.
uint32_t TickCountMs();

struct CursorPos {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const CursorPos&) const = default;
};

// What one tick of the timer reads.
struct TickReadings {
  bool enoughMemory = true;
  // Where the platform can tell the pointer's position.
  std::optional<CursorPos> cursor;
  // Else the desktop's own idle time (since the last input of any kind), where it offers one.
  std::optional<uint32_t> sessionIdleMs;
  uint32_t nowMs = 0;
  bool rebuilding = false;  // a rebuild of any origin is running
};

struct TickActions {
  bool warnLowMemory = false;   // show the message, then ask the window to close
  bool startCpuSample = false;  // read the meter now and again in kCpuSampleMs
};

// The decisions of the reload timer, fed with readings so that they do not depend on a clock,
// a pointer or a processor. Idleness is judged by the pointer alone, as the legacy program did:
// typing elsewhere does not count as activity. Where no pointer position can be read, the
// desktop's idle time is used; with neither the idle reload is skipped.
class ReloadScheduler {
 public:
  static constexpr int kCpuSampleMs = 100;

  explicit ReloadScheduler(const ReloadTimerSettings& settings = {}) : settings_(settings) {}
  // New settings; the idle state is kept.
  void SetSettings(const ReloadTimerSettings& settings) { settings_ = settings; }

  TickActions Tick(const TickReadings& readings);
  // The second meter reading of a sample that Tick started: true when the idle reload starts.
  bool CpuSampled(int cpuPercent, bool rebuilding);
  // The idle reload has ended: the idle clock starts again.
  void IdleReloadEnded(uint32_t nowMs);

  CursorPos LastCursorPos() const { return lastCursorPos_; }
  uint32_t LastActivityTick() const { return lastActivityTick_; }
  bool IdleReloadRunning() const { return reloading_; }

 private:
  bool IdleTimeExceeded(uint32_t idleMs) const;

  ReloadTimerSettings settings_;
  CursorPos lastCursorPos_;
  uint32_t lastActivityTick_ = 0;
  bool sampling_ = false;
  bool reloading_ = false;
};

}  // namespace hopp
