/*
 * Turns the readings of each tick into decisions; apart from TickCountMs it reads no clock,
 * pointer or processor. An idle reload takes three calls in order: Tick asks for a processor
 * sample, CpuSampled accepts or refuses the reload, and IdleReloadEnded makes the next one
 * possible. The flags sampling_ and reloading_ carry that progress between calls, so a caller that
 * leaves out a step blocks further idle reloads.
 */
#include "index/reload_schedule.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace hopp {

std::optional<int> ReloadTimerInterval(const ReloadTimerSettings& settings) {
  if (!settings.CheckMemory && !settings.CheckSleep) return std::nullopt;
  if (settings.CheckMemoryTime <= 0) return std::nullopt;
  // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, which an int cannot hold,
  // so the result is capped at 2,147,483,647.
  const int64_t ms = int64_t(settings.CheckMemoryTime) * 1000;
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}

uint32_t TickCountMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool ReloadScheduler::IdleTimeExceeded(uint32_t idleMs) const {
  if (settings_.CheckSleepTime < 0) return true;
  return int64_t(idleMs) > int64_t(settings_.CheckSleepTime) * 60'000;
}

TickActions ReloadScheduler::Tick(const TickReadings& readings) {
  TickActions actions;
  if (settings_.CheckMemory && !readings.enoughMemory) actions.warnLowMemory = true;
  if (!settings_.CheckSleep) return actions;
  uint32_t idleMs = 0;
  if (readings.cursor) {
    if (*readings.cursor != lastCursorPos_) {
      lastCursorPos_ = *readings.cursor;
      lastActivityTick_ = readings.nowMs;
      return actions;
    }
    idleMs = readings.nowMs - lastActivityTick_;  // unsigned: right across the wrap-around
  } else if (readings.sessionIdleMs) {
    // The desktop's idle time does not restart when a reload ends; without this cap the next tick
    // would count the user as idle long enough again.
    idleMs = std::min(*readings.sessionIdleMs, readings.nowMs - lastActivityTick_);
  } else {
    return actions;  // nothing tells whether the user is away
  }
  if (!IdleTimeExceeded(idleMs)) return actions;
  // One rebuild at a time, and one sample at a time.
  if (readings.rebuilding || reloading_ || sampling_) return actions;
  sampling_ = true;
  actions.startCpuSample = true;
  return actions;
}

bool ReloadScheduler::CpuSampled(int cpuPercent, bool rebuilding) {
  sampling_ = false;
  if (rebuilding || reloading_ || cpuPercent >= settings_.CpuUsage) return false;
  reloading_ = true;
  return true;
}

void ReloadScheduler::IdleReloadEnded(uint32_t nowMs) {
  reloading_ = false;
  lastActivityTick_ = nowMs;
}

}  // namespace hopp
