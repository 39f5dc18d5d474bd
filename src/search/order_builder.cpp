#include "search/order_builder.h"

#include <algorithm>

#include "base/heap_trim.h"
#include "base/worker_pool.h"

namespace hopp {

OrderBuilder::OrderBuilder(std::shared_ptr<HitOrders> orders, unsigned threads, Built built)
    : work_(std::make_shared<Work>()) {
  work_->orders = std::move(orders);
  work_->built = std::move(built);
  // Names first: the column clicked most; the Path order, the slowest, last.
  work_->todo = {HitOrder::Name, HitOrder::Size, HitOrder::Kind, HitOrder::Path};
  thread_ = std::thread([work = work_, threads] { Run(work, threads); });
}

OrderBuilder::~OrderBuilder() {
  bool awaitKinds;
  {
    std::lock_guard lock(work_->mutex);
    work_->stop = true;
    awaitKinds = work_->buildingKinds;
  }
  if (awaitKinds)
    thread_.join();
  else
    thread_.detach();
}

void OrderBuilder::Stop() {
  std::lock_guard lock(work_->mutex);
  work_->stop = true;
}

void OrderBuilder::Prefer(HitOrder order) {
  std::lock_guard lock(work_->mutex);
  auto& todo = work_->todo;
  const auto it = std::find(todo.begin(), todo.end(), order);
  if (it == todo.end()) return;  // built, or under way
  todo.erase(it);
  todo.push_front(order);
}

bool OrderBuilder::Done() const {
  std::lock_guard lock(work_->mutex);
  return work_->done;
}

void OrderBuilder::Run(const std::shared_ptr<Work>& work, unsigned threads) {
  WorkerPool pool(threads);
  for (;;) {
    HitOrder order;
    {
      std::lock_guard lock(work->mutex);
      if (work->stop || work->todo.empty()) break;
      order = work->todo.front();
      work->todo.pop_front();
      work->buildingKinds = order == HitOrder::Kind;
    }
    work->orders->Permutation(order, pool);
    // Announced under the lock: once Stop has returned, nobody is told any more, so the
    // listener may be gone.
    std::lock_guard lock(work->mutex);
    work->buildingKinds = false;
    if (work->stop) break;
    if (work->built) work->built(order);
  }
  ReturnFreedMemory();  // the sorts' keys and buffers
  std::lock_guard lock(work->mutex);
  work->done = true;
}

}  // namespace hopp
