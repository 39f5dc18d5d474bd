/*
 * Runs the numbered parts of a job on the calling thread and a fixed set of workers. The caller
 * publishes the job under the mutex, wakes the workers and then takes parts from the same counter
 * as they do. Whoever ends the last part signals the caller, which clears the job and rethrows the
 * first failure.
 */
#include "base/worker_pool.h"

#include <utility>

#include "base/cpu_count.h"

namespace hopp {
namespace {

// The pool whose part this thread is running (or whose worker it is), to tell a nested Run.
thread_local const WorkerPool* runningPool = nullptr;

// Marks this thread for a scope, then restores the former mark, so a part of one pool that runs a
// job on another is still known as the first pool's afterwards.
class RunningPool {
 public:
  explicit RunningPool(const WorkerPool* pool) : saved_(runningPool) { runningPool = pool; }
  ~RunningPool() { runningPool = saved_; }
  RunningPool(const RunningPool&) = delete;
  RunningPool& operator=(const RunningPool&) = delete;

 private:
  const WorkerPool* saved_;
};

std::exception_ptr RunPart(const std::function<void(unsigned)>& job, unsigned part) {
  try {
    job(part);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = UsableCpuCount();
  // Counts from 1 because the caller works too: a pool of one thread starts no worker.
  for (unsigned i = 1; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    // Without the lock, a worker between testing stop_ and falling asleep could miss the wake-up,
    // and join would hang.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::Run(unsigned parts, const std::function<void(unsigned)>& part) {
  if (parts == 0) return;
  // Nested in one of our own parts, the workers may all be busy with the outer job: waiting for
  // them would never end.
  if (parts == 1 || threads_.empty() || runningPool == this) {
    RunHere(parts, part);
    return;
  }
  std::lock_guard turn(runMutex_);
  RunningPool running(this);
  RunShared(parts, part);
}

void WorkerPool::RunHere(unsigned parts, const std::function<void(unsigned)>& part) {
  std::exception_ptr first;
  for (unsigned i = 0; i < parts; ++i) {
    std::exception_ptr failure = RunPart(part, i);
    if (failure && !first) first = std::move(failure);
  }
  if (first) std::rethrow_exception(first);
}

// Call with mutex_ held, as for PartEnded: the counters have no other protection.
bool WorkerPool::TakePart(unsigned& part) {
  if (!job_ || nextPart_ >= parts_) return false;
  part = nextPart_++;
  return true;
}

void WorkerPool::PartEnded(std::exception_ptr failure) {
  if (failure && !failure_) failure_ = std::move(failure);
  if (++finished_ == parts_) done_.notify_all();
}

void WorkerPool::RunShared(unsigned parts, const std::function<void(unsigned)>& part) {
  std::unique_lock lock(mutex_);
  job_ = &part;
  parts_ = parts;
  nextPart_ = 0;
  finished_ = 0;
  failure_ = nullptr;
  ++generation_;
  wake_.notify_all();
  unsigned mine;
  while (TakePart(mine)) {
    lock.unlock();
    std::exception_ptr failure = RunPart(part, mine);
    lock.lock();
    PartEnded(std::move(failure));
  }
  // Parts taken by workers may still be running, and they use the caller's function object, so it
  // must outlive them.
  done_.wait(lock, [&] { return finished_ == parts_; });
  job_ = nullptr;
  if (std::exception_ptr failure = std::exchange(failure_, nullptr))
    std::rethrow_exception(failure);
}

void WorkerPool::Work() {
  RunningPool running(this);
  std::unique_lock lock(mutex_);
  unsigned long seen = 0;
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (job_ && generation_ != seen && nextPart_ < parts_); });
    if (stop_) return;
    seen = generation_;
    unsigned part;
    while (TakePart(part)) {
      // Still valid once unlocked, since RunShared cannot return before this part is counted as
      // ended.
      const auto* job = job_;
      lock.unlock();
      std::exception_ptr failure = RunPart(*job, part);
      lock.lock();
      PartEnded(std::move(failure));
    }
  }
}

}  // namespace hopp
