#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/folder_walk.h"
#include "index/kind_table.h"

namespace hopp {

// Lays the walker threads' listings out as one FileIndex, its entries numbered newest first and
// equal times in the pre-order of a single-threaded walk (each folder's entry followed by
// everything below it, then by its later siblings). The work is spread over the pool, and the
// result does not depend on the number of threads or on the order in which the walk's threads
// listed the folders. The tree's stores are released as soon as they are read, so that the walk's
// result and the new index are not held whole at once.
class IndexAssembler {
 public:
  // `cancel`, when set, stops the assembly early (the program is ending): Assemble then
  // returns an empty index, which nobody uses.
  IndexAssembler(WalkedTree& tree, KindTable& kinds, WorkerPool& pool,
                 const std::atomic<bool>* cancel = nullptr)
      : tree_(tree), kinds_(kinds), pool_(pool), cancel_(cancel) {}

  // `walkOrder`, when given, receives the entries in the walk's pre-order.
  FileIndex Assemble(const std::vector<std::string>& targets,
                     std::vector<uint32_t>* walkOrder = nullptr);

  // Where a rank's slot comes from: its name in the walked tree and the slot's length.
  struct __attribute__((packed)) SlotSource {
    uint32_t handle;
    uint16_t length;
  };

 private:
  bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
  void LayOutArena(std::vector<SlotSource>& slots);

  WalkedTree& tree_;
  KindTable& kinds_;
  WorkerPool& pool_;
  const std::atomic<bool>* cancel_;
  FileIndex index_;
  std::vector<KindTable::NewRow> newKindRows_;
};

}  // namespace hopp
