#include "index/reload_schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "index/cpu_meter.h"

namespace hopp {
namespace {

TEST(ReloadTimerInterval, ArmedOnlyWithACheckAndAPositiveInterval) {
  struct Case {
    bool memory, sleep;
    int32_t seconds;
    std::optional<int> interval;
  } cases[] = {
      {true, true, 30, 30'000},
      {true, false, 1, 1'000},
      {false, true, 120, 120'000},
      {false, false, 30, std::nullopt},  // both checks off: never runs
      {true, true, 0, std::nullopt},     // an interval of 0 never ticks
      {true, true, -5, std::nullopt},
      {true, true, 3'000'000, 2'147'483'647},  // clamped, not wrapped to a negative interval
  };
  for (const auto& c : cases) {
    ReloadTimerSettings s;
    s.CheckMemory = c.memory;
    s.CheckSleep = c.sleep;
    s.CheckMemoryTime = c.seconds;
    EXPECT_EQ(ReloadTimerInterval(s), c.interval) << c.memory << c.sleep << " " << c.seconds;
  }
}

// Runs `ticks` ticks `step` ms apart from `start`; every idle reload takes `rebuildMs`. Returns
// the tick times at which an idle reload started.
struct IdleRun {
  ReloadTimerSettings settings;
  int cpu = 30;
  uint32_t start = 0;
  uint32_t step = 30'000;
  int ticks = 0;
  std::function<std::optional<CursorPos>(uint32_t now)> cursor = [](uint32_t) {
    return CursorPos{5, 5};
  };
  uint32_t rebuildMs = 0;
};

std::vector<uint32_t> ReloadTimes(const IdleRun& run) {
  ReloadScheduler scheduler(run.settings);
  std::vector<uint32_t> started;
  std::optional<uint32_t> rebuildEnds;
  for (int i = 0; i < run.ticks; ++i) {
    const uint32_t now = run.start + uint32_t(i) * run.step;
    if (rebuildEnds && int32_t(now - *rebuildEnds) >= 0) {
      scheduler.IdleReloadEnded(*rebuildEnds);
      rebuildEnds.reset();
    }
    TickReadings readings;
    readings.cursor = run.cursor(now);
    readings.nowMs = now;
    readings.rebuilding = rebuildEnds.has_value();
    if (!scheduler.Tick(readings).startCpuSample) continue;
    if (!scheduler.CpuSampled(run.cpu, readings.rebuilding)) continue;
    started.push_back(now);
    rebuildEnds = now + run.rebuildMs;
    if (run.rebuildMs == 0) {
      scheduler.IdleReloadEnded(now);
      rebuildEnds.reset();
    }
  }
  return started;
}

ReloadTimerSettings Sleep(int32_t minutes, int32_t cpuUsage = 70) {
  ReloadTimerSettings s;
  s.CheckSleepTime = minutes;
  s.CpuUsage = cpuUsage;
  return s;
}

TEST(ReloadScheduler, IdleReloadTable) {
  constexpr uint32_t kMinute = 60'000;
  const uint32_t wrapStart = 0xFFFF'FFFFu - 10 * kMinute;  // the clock wraps 10 minutes in
  struct Case {
    const char* name;
    IdleRun run;
    std::vector<uint32_t> expected;
  } cases[] = {
      // The first tick records the pointer (it starts at 0,0); 20 minutes and one tick later the
      // index is rebuilt, and again 20 minutes and one tick after that rebuild ended.
      {"still for 20 minutes at 30 %", {Sleep(20), 30, 0, 30'000, 90}, {1'230'000, 2'460'000}},
      {"clock wraps around", {Sleep(20), 30, wrapStart, 30'000, 45}, {wrapStart + 1'230'000}},
      {"processor too busy", {Sleep(20), 70, 0, 30'000, 90}, {}},
      {"CpuUsage 0: never", {Sleep(20, 0), 0, 0, 30'000, 90}, {}},
      {"CpuUsage 100 at 99 %", {Sleep(1, 100), 99, 0, 30'000, 4}, {90'000}},
      {"CpuUsage 100 fully busy", {Sleep(1, 100), 100, 0, 30'000, 10}, {}},
      // A negative time counts as always exceeded: the first still tick already reloads.
      {"negative CheckSleepTime", {Sleep(-1), 30, 0, 1'000, 3}, {1'000, 2'000}},
      // A rebuild of 5 seconds with ticks every second: the ticks during it start nothing.
      {"tick during the rebuild", {Sleep(-1), 30, 0, 1'000, 8, {}, 5'000}, {1'000, 6'000}},
      {"exactly the idle time is not more", {Sleep(1), 30, 0, kMinute, 3}, {2 * kMinute}},
  };
  for (auto& c : cases) {
    if (!c.run.cursor) c.run.cursor = [](uint32_t) { return CursorPos{5, 5}; };
    EXPECT_EQ(ReloadTimes(c.run), c.expected) << c.name;
  }
}

TEST(ReloadScheduler, ActivityComesFromThePointerOrTheDesktop) {
  constexpr uint32_t kMinute = 60'000;
  // The pointer moves at minute 10: the clock starts again there.
  IdleRun moved{Sleep(20),
                30,
                0,
                kMinute,
                40,
                [](uint32_t now) {
              return now < 10 * kMinute ? CursorPos{1, 1} : CursorPos{2, 1}; }};
  EXPECT_EQ(ReloadTimes(moved), std::vector<uint32_t>{31 * kMinute});
  // No pointer position and no idle time of the desktop: never idle, never every tick.
  IdleRun blind{Sleep(1), 30, 0, kMinute, 10, [](uint32_t) { return std::nullopt; }};
  EXPECT_TRUE(ReloadTimes(blind).empty());

  ReloadScheduler scheduler(Sleep(20));
  TickReadings readings;
  readings.nowMs = 100 * kMinute;
  readings.sessionIdleMs = 5 * kMinute;  // the user typed five minutes ago
  EXPECT_FALSE(scheduler.Tick(readings).startCpuSample);
  readings.sessionIdleMs = 21 * kMinute;
  EXPECT_TRUE(scheduler.Tick(readings).startCpuSample);
  EXPECT_TRUE(scheduler.CpuSampled(10, false));
  scheduler.IdleReloadEnded(readings.nowMs);
  // Away all along: the end of the last reload still counts as the latest activity.
  readings.nowMs += 2 * kMinute;
  readings.sessionIdleMs = 30 * kMinute;
  EXPECT_FALSE(scheduler.Tick(readings).startCpuSample);
}

TEST(ReloadScheduler, MemoryGuardWarnsEveryLowTickWhenOn) {
  struct Case {
    bool checkMemory, checkSleep, enough, warn;
  } cases[] = {
      {true, true, false, true},
      {true, false, false, true},
      {true, true, true, false},
      {false, true, false, false},
  };
  for (const auto& c : cases) {
    ReloadTimerSettings s;
    s.CheckMemory = c.checkMemory;
    s.CheckSleep = c.checkSleep;
    ReloadScheduler scheduler(s);
    TickReadings readings;
    readings.enoughMemory = c.enough;
    readings.cursor = CursorPos{3, 4};
    for (int tick = 0; tick < 2; ++tick) {
      readings.nowMs = uint32_t(tick) * 30'000;
      EXPECT_EQ(scheduler.Tick(readings).warnLowMemory, c.warn) << c.checkMemory << c.enough;
    }
  }
}

TEST(ReloadScheduler, OneSampleAtATime) {
  ReloadScheduler scheduler(Sleep(-1));
  TickReadings readings;
  readings.cursor = CursorPos{0, 0};
  EXPECT_TRUE(scheduler.Tick(readings).startCpuSample);
  EXPECT_FALSE(scheduler.Tick(readings).startCpuSample);  // the first sample is still running
  // A rebuild the user started meanwhile: the sample starts no second one.
  EXPECT_FALSE(scheduler.CpuSampled(0, true));
  EXPECT_TRUE(scheduler.Tick(readings).startCpuSample);
}

TEST(CpuMeter, UseFromProcStatDeltas) {
  const char* stat = "cpu  100 20 30 800 50 0 0 0 7 0\ncpu0 1 2 3 4\nintr 5\n";
  const auto times = ParseProcStat(stat);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->idle, 850u);
  EXPECT_EQ(times->total, 1000u);  // guest time is inside user already
  EXPECT_FALSE(ParseProcStat("cpu0 1 2 3 4\n"));
  EXPECT_FALSE(ParseProcStat("cpu  1 2\n"));
  EXPECT_FALSE(ParseProcStat(""));

  struct Case {
    CpuTimes before, after;
    int percent;
  } cases[] = {
      {{800, 1000}, {870, 1100}, 30},  {{800, 1000}, {900, 1100}, 0},
      {{800, 1000}, {800, 1100}, 100}, {{800, 1000}, {800, 1000}, 0},  // no time passed
      {{800, 1000}, {10, 20}, 0},                                      // counters went back
      {{800, 1000}, {801, 1003}, 66},  // whole percent, rounded down
  };
  for (const auto& c : cases)
    EXPECT_EQ(CpuUsePercent(c.before, c.after), c.percent) << c.after.idle << "/" << c.after.total;
}

}  // namespace
}  // namespace hopp
