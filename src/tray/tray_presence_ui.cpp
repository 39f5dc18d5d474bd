/*
 * Polls a yes-or-no probe on a timer and emits a signal only when the answer differs from the
 * stored one.
 */
#include "tray/tray_presence_ui.h"

#include "tray/tray_icon_ui.h"

namespace hopp {

TrayPresence::TrayPresence(QObject* parent, Probe probe, int intervalMs)
    : QObject(parent), probe_(probe ? std::move(probe) : Probe(&TrayIcon::IsAvailable)) {
  // Asked once before the timer starts, so the first Check compares with a real answer.
  available_ = probe_();
  connect(&timer_, &QTimer::timeout, this, &TrayPresence::Check);
  timer_.start(intervalMs);
}

void TrayPresence::Check() {
  const bool now = probe_();
  if (now == available_) return;
  available_ = now;
  emit availabilityChanged(now);
}

}  // namespace hopp
