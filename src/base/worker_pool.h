#pragma once
#include <condition_variable>
#include <exception>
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
  // all are done. Callers on several threads take turns, one job at a time; a part that calls
  // Run on the same pool has those parts run on its own thread. Every part runs even when one
  // throws; the first exception is then rethrown here, once all parts have ended.
  void Run(unsigned parts, const std::function<void(unsigned)>& part);

 private:
  static void RunHere(unsigned parts, const std::function<void(unsigned)>& part);
  void RunShared(unsigned parts, const std::function<void(unsigned)>& part);
  void Work();
  bool TakePart(unsigned& part);
  void PartEnded(std::exception_ptr failure);

  std::vector<std::thread> threads_;
  std::mutex runMutex_;  // held by the caller whose job runs
  std::mutex mutex_;     // guards the job's state below
  std::condition_variable wake_, done_;
  const std::function<void(unsigned)>* job_ = nullptr;
  unsigned nextPart_ = 0, parts_ = 0, finished_ = 0;
  unsigned long generation_ = 0;
  std::exception_ptr failure_;  // the job's first exception
  bool stop_ = false;
};

}  // namespace hopp
