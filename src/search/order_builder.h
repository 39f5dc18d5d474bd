#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "search/hit_orders.h"

namespace hopp {

// Builds the column orders of one index on a thread of its own after the index is shown, so
// that a rebuild is searchable as soon as its walk ends and no column click waits long. An
// order that a click waits for goes first.
class OrderBuilder {
 public:
  using Built = std::function<void(HitOrder)>;  // runs on the builder's thread

  OrderBuilder(std::shared_ptr<HitOrders> orders, unsigned threads, Built built);
  // Stops without waiting for a sort of the index's own data: such an order under way finishes
  // on its own and is announced to nobody, so the end of the program never waits for it. The
  // Kind order also reads the kind table, which the caller owns: that one short sort is awaited.
  ~OrderBuilder();
  OrderBuilder(const OrderBuilder&) = delete;
  OrderBuilder& operator=(const OrderBuilder&) = delete;

  void Prefer(HitOrder order);
  // Builds nothing more after the order under way and announces none; returns at once.
  void Stop();
  // Every order is built (or the builder was stopped); it can be destroyed without a wait.
  bool Done() const;

 private:
  // What the thread works on: shared, so that a stopped builder's thread may outlive it.
  struct Work {
    std::shared_ptr<HitOrders> orders;
    Built built;
    mutable std::mutex mutex;
    std::deque<HitOrder> todo;
    bool stop = false, done = false;
    bool buildingKinds = false;
  };
  static void Run(const std::shared_ptr<Work>& work, unsigned threads);

  std::shared_ptr<Work> work_;
  std::thread thread_;
};

}  // namespace hopp
