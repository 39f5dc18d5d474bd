#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hopp {

// A fixed set of threads that run the parts of one job together; a query splits its scan into
// one part per thread so that a million names are matched in a few milliseconds.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads = 0);  // 0: one per CPU this process may use
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned size() const { return static_cast<unsigned>(threads_.size()) + 1; }
  // Runs part(0) ... part(parts - 1), spread over the pool and the calling thread; returns when
  // all are done. Parts must not throw.
  void Run(unsigned parts, const std::function<void(unsigned)>& part);

 private:
  void Work();
  bool TakePart(unsigned& part);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(unsigned)>* job_ = nullptr;
  unsigned nextPart_ = 0, parts_ = 0, finished_ = 0;
  unsigned long generation_ = 0;
  bool stop_ = false;
};

}  // namespace hopp
