#include "search/order_builder.h"

#include <algorithm>

#include "base/heap_trim.h"
#include "base/worker_pool.h"

namespace hopp {

OrderBuilder::OrderBuilder(std::shared_ptr<HitOrders> orders, unsigned threads, Built built)
    : orders_(std::move(orders)),
      built_(std::move(built)),
      // Names first: the column clicked most; the Path order, the slowest, last.
      todo_{HitOrder::Name, HitOrder::Size, HitOrder::Kind, HitOrder::Path} {
  thread_ = std::thread([this, threads] { Run(threads); });
}

OrderBuilder::~OrderBuilder() {
  Stop();
  thread_.join();
}

void OrderBuilder::Stop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
}

void OrderBuilder::Prefer(HitOrder order) {
  std::lock_guard lock(mutex_);
  const auto it = std::find(todo_.begin(), todo_.end(), order);
  if (it == todo_.end()) return;  // built, or under way
  todo_.erase(it);
  todo_.push_front(order);
}

bool OrderBuilder::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void OrderBuilder::Run(unsigned threads) {
  WorkerPool pool(threads);
  for (;;) {
    HitOrder order;
    {
      std::lock_guard lock(mutex_);
      if (stop_ || todo_.empty()) break;
      order = todo_.front();
      todo_.pop_front();
    }
    orders_->Permutation(order, pool);
    if (built_) built_(order);
  }
  ReturnFreedMemory();  // the sorts' keys and buffers
  std::lock_guard lock(mutex_);
  done_ = true;
}

}  // namespace hopp
