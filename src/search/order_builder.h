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
  // Finishes the order under way, then stops.
  ~OrderBuilder();
  OrderBuilder(const OrderBuilder&) = delete;
  OrderBuilder& operator=(const OrderBuilder&) = delete;

  void Prefer(HitOrder order);
  // Builds nothing more after the order under way; returns at once.
  void Stop();
  // Every order is built (or the builder was stopped); it can be destroyed without a wait.
  bool Done() const;

 private:
  void Run(unsigned threads);

  std::shared_ptr<HitOrders> orders_;
  Built built_;
  mutable std::mutex mutex_;
  std::deque<HitOrder> todo_;
  bool stop_ = false, done_ = false;
  std::thread thread_;
};

}  // namespace hopp
