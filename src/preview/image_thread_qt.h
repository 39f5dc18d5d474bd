#pragma once
#include <QThread>
#include <atomic>
#include <functional>

#include "preview/preview_load_qt.h"

namespace hopp {

// One preview load on its own idle-priority thread. It touches no widget: the result is read by
// the UI thread once `finished` has arrived. A stop request makes it end without a result.
class TImageThread : public QThread {
  Q_OBJECT
 public:
  explicit TImageThread(PreviewRequest request, QObject* parent = nullptr);
  ~TImageThread() override;

  void RequestStop() { stop_.store(true); }
  bool Cancelled() const { return cancelled_; }
  const PreviewRequest& Request() const { return request_; }
  // Valid after `finished`.
  const PreviewResult& Result() const { return result_; }

  // Test hook: runs on the loader thread before the load (a slow decoder).
  std::function<void()> beforeLoad;

 protected:
  void run() override;

 private:
  const PreviewRequest request_;
  std::atomic<bool> stop_{false};
  bool cancelled_ = false;
  PreviewResult result_;
};

}  // namespace hopp
