#pragma once
#include <QObject>
#include <QSocketNotifier>

namespace hopp {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the UI thread, so that the system's
// request to end the program runs the orderly close: the files are saved, then it ends.
class QuitSignals : public QObject {
  Q_OBJECT
 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 signals:
  void quitRequested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace hopp
