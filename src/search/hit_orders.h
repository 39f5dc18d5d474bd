#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/kind_table.h"
#include "search/query.h"

namespace hopp {

enum class HitOrder { Name, Path, Time, Size, Kind };

// Texts compare character by character, a to z as A to Z and every other character by its
// code; when one text starts the other, the shorter goes first.
int CompareTexts(std::string_view a, std::string_view b);

// The orders in their natural direction: names and paths A to Z, newest first, largest
// first, kinds Z to A. Negative when a goes first.
int CompareByName(const FileIndex& index, uint32_t a, uint32_t b);
int CompareByPath(const FileIndex& index, uint32_t a, uint32_t b);
int CompareByTime(const FileIndex& index, uint32_t a, uint32_t b);
int CompareBySize(const FileIndex& index, uint32_t a, uint32_t b);
int CompareByKind(const FileIndex& index, const KindTable& kinds, uint32_t a, uint32_t b);

// Every entry of one index sorted once per order, so that sorting a million hits is one pass
// over a permutation instead of a comparison sort. Each order is built on its first use, or
// ahead of it by an OrderBuilder on another thread; once built it never changes, so readers on
// any thread may keep what they got. The Time order is the numbering of the entries itself.
class HitOrders {
 public:
  HitOrders(std::shared_ptr<const FileIndex> index, const KindTable& kinds)
      : index_(std::move(index)), kinds_(kinds) {}
  // For an index whose names changed but whose entries did not: the orders of `before` that do
  // not depend on names are kept.
  HitOrders(std::shared_ptr<const FileIndex> index, const HitOrders& before);

  const std::shared_ptr<const FileIndex>& Index() const { return index_; }
  // The order's permutation when it is built, else null; never builds.
  const std::vector<uint32_t>* Built(HitOrder order) const;
  // The permutation, built on the calling thread with the pool when it is not built yet.
  const std::vector<uint32_t>& Permutation(HitOrder order, WorkerPool& pool);
  void BuildAll(WorkerPool& pool);
  // Reorders the hits by the order, reversed when asked; the hits stay the same entries.
  void SortHits(HitList& hits, HitOrder order, bool reversed, WorkerPool& pool);

 private:
  std::vector<uint32_t> Build(HitOrder order, WorkerPool& pool) const;

  std::shared_ptr<const FileIndex> index_;
  const KindTable& kinds_;
  mutable std::mutex mutex_;
  std::array<std::shared_ptr<const std::vector<uint32_t>>, 5> permutations_;
};

}  // namespace hopp
