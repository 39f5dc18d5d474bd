/*
 * Connects the scheduler's decisions to Qt timers and to the machine. MachineReloadReadings
 * bundles the probes as callables; each tick calls them, hands the values to the scheduler, and
 * then emits lowMemory, starts the single-shot sample timer, or both or neither. The sample's
 * timeout takes the second meter reading and may emit idleReloadDue. Whoever handles that signal
 * must call IdleReloadEnded afterwards, or no further idle reload starts.
 */
#include "index/reload_timer_qt.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <memory>

#include "shell/memory_status.h"
#include "shell/proc_files.h"

namespace hopp {
namespace {

// The desktop's idle time in milliseconds: GNOME's idle monitor, else the freedesktop screen
// saver's session idle time (KDE). Short time-outs: a tick must not hang on a silent service.
std::optional<uint32_t> DesktopIdleMs() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  struct Source {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
  };
  static constexpr Source kSources[] = {
      {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
       "org.gnome.Mutter.IdleMonitor", "GetIdletime"},
      {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
       "GetSessionIdleTime"},
  };
  for (const Source& source : kSources) {
    QDBusInterface iface(QString::fromLatin1(source.service), QString::fromLatin1(source.path),
                         QString::fromLatin1(source.interface), bus);
    if (!iface.isValid()) continue;
    iface.setTimeout(200);
    const QDBusMessage reply = iface.call(QString::fromLatin1(source.method));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) continue;
    bool ok = false;
    // The variant conversion accepts whichever integer width the service replies with. The value
    // is then capped, because a plain cast would turn 4,294,967,297 ms into 1 and make a long
    // absence look like activity.
    const qulonglong ms = reply.arguments().front().toULongLong(&ok);
    if (ok) return static_cast<uint32_t>(std::min<qulonglong>(ms, UINT32_MAX));
  }
  return std::nullopt;
}

bool PointerPositionKnown() {
  return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

}  // namespace

ReloadReadings MachineReloadReadings() {
  ReloadReadings readings;
  readings.enoughMemory = [] { return EnoughFreeMemory(); };
  // Asked once and captured by both closures below, so exactly one of them can give a value. The
  // platform name is known only after QGuiApplication has been constructed, so call this function
  // after that.
  const bool pointer = PointerPositionKnown();
  readings.cursor = [pointer]() -> std::optional<CursorPos> {
    if (!pointer) return std::nullopt;
    const QPoint pos = QCursor::pos();
    return CursorPos{pos.x(), pos.y()};
  };
  readings.sessionIdleMs = [pointer]() -> std::optional<uint32_t> {
    if (pointer) return std::nullopt;
    return DesktopIdleMs();
  };
  // std::function needs a copyable target, and copies of the readings must share one meter, since
  // each reading counts from the one before it.
  auto meter = std::make_shared<CpuMeter>(ProcFilePath("stat"));
  readings.cpuMeter = [meter] { return meter->Read(); };
  readings.now = [] { return TickCountMs(); };
  return readings;
}

ReloadTimer::ReloadTimer(ReloadReadings readings, std::function<bool()> rebuilding, QObject* parent)
    : QObject(parent), readings_(std::move(readings)), rebuilding_(std::move(rebuilding)) {
  connect(&timer_, &QTimer::timeout, this, &ReloadTimer::TimerSaftyTimer);
  sample_.setSingleShot(true);
  sample_.setInterval(ReloadScheduler::kCpuSampleMs);
  connect(&sample_, &QTimer::timeout, this, &ReloadTimer::CpuSampleDone);
}

void ReloadTimer::Arm(const ReloadTimerSettings& settings) {
  scheduler_.SetSettings(settings);
  const std::optional<int> interval = ReloadTimerInterval(settings);
  if (!interval) {
    timer_.stop();
    return;
  }
  // Starting a running timer restarts its countdown, so the next tick comes a full interval after
  // this call.
  timer_.start(*interval);
}

void ReloadTimer::TimerSaftyTimer() {
  TickReadings readings;
  readings.enoughMemory = readings_.enoughMemory();
  readings.cursor = readings_.cursor();
  // Asked only when there is no pointer position, which spares the other platforms the D-Bus calls
  // on the window's thread.
  if (!readings.cursor) readings.sessionIdleMs = readings_.sessionIdleMs();
  readings.nowMs = readings_.now();
  readings.rebuilding = rebuilding_();
  const TickActions actions = scheduler_.Tick(readings);
  if (actions.warnLowMemory) emit lowMemory();
  if (actions.startCpuSample) {
    // The returned value is dropped on purpose: without this reading, the one 100 ms later would
    // average the usage since the previous sample.
    readings_.cpuMeter();  // starts the measurement
    sample_.start();
  }
}

void ReloadTimer::CpuSampleDone() {
  // Whether a rebuild runs is asked again here, because one may have started since the tick.
  if (scheduler_.CpuSampled(readings_.cpuMeter(), rebuilding_())) emit idleReloadDue();
}

void ReloadTimer::IdleReloadEnded() {
  scheduler_.IdleReloadEnded(readings_.now());
}

}  // namespace hopp
