#include "base/worker_pool.h"

#include "base/cpu_count.h"

namespace hopp {

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = UsableCpuCount();
  for (unsigned i = 1; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool WorkerPool::TakePart(unsigned& part) {
  if (!job_ || nextPart_ >= parts_) return false;
  part = nextPart_++;
  return true;
}

void WorkerPool::Run(unsigned parts, const std::function<void(unsigned)>& part) {
  if (parts == 0) return;
  if (parts == 1 || threads_.empty()) {
    for (unsigned i = 0; i < parts; ++i) part(i);
    return;
  }
  std::unique_lock lock(mutex_);
  job_ = &part;
  parts_ = parts;
  nextPart_ = 0;
  finished_ = 0;
  ++generation_;
  wake_.notify_all();
  unsigned mine;
  while (TakePart(mine)) {
    lock.unlock();
    part(mine);
    lock.lock();
    ++finished_;
  }
  done_.wait(lock, [&] { return finished_ == parts_; });
  job_ = nullptr;
}

void WorkerPool::Work() {
  std::unique_lock lock(mutex_);
  unsigned long seen = 0;
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (job_ && generation_ != seen && nextPart_ < parts_); });
    if (stop_) return;
    seen = generation_;
    unsigned part;
    while (TakePart(part)) {
      const auto* job = job_;
      lock.unlock();
      (*job)(part);
      lock.lock();
      if (++finished_ == parts_) done_.notify_all();
    }
  }
}

}  // namespace hopp
