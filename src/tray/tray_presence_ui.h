#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace hopp {

// Watches whether the desktop offers a notification area. No platform reports a tray that
// comes or goes, so it asks every `intervalMs` and tells only of changes.
class TrayPresence : public QObject {
  Q_OBJECT

 public:
  using Probe = std::function<bool()>;

  // `probe` tells whether a notification area exists now (QSystemTrayIcon's answer by default).
  explicit TrayPresence(QObject* parent = nullptr, Probe probe = {}, int intervalMs = 1000);

  bool Available() const { return available_; }

 signals:
  void availabilityChanged(bool available);

 private:
  void Check();

  Probe probe_;
  QTimer timer_;
  bool available_;
};

}  // namespace hopp
