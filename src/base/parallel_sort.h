#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/worker_pool.h"

namespace hopp {

namespace parallel_sort_detail {

// Merges the sorted runs [a, b) and [b, c) of `from` into `to`, stably, cut into pieces that
// the pool's threads merge at once: a piece of the first run takes the elements of the second
// run that go before its end.
template <typename T, typename Less>
void MergeRuns(const std::vector<T>& from, std::vector<T>& to, size_t a, size_t b, size_t c,
               unsigned pieces, Less less, WorkerPool& pool) {
  std::vector<size_t> cutA(pieces + 1), cutB(pieces + 1);
  for (unsigned p = 0; p <= pieces; ++p) {
    cutA[p] = a + (b - a) * p / pieces;
    cutB[p] = p == 0 ? b
              : p == pieces
                  ? c
                  : static_cast<size_t>(
                        std::lower_bound(from.begin() + b, from.begin() + c, from[cutA[p]], less) -
                        from.begin());
  }
  pool.Run(pieces, [&](unsigned p) {
    const size_t out = cutA[p] + (cutB[p] - b);
    std::merge(from.begin() + cutA[p], from.begin() + cutA[p + 1], from.begin() + cutB[p],
               from.begin() + cutB[p + 1], to.begin() + out, less);
  });
}

}  // namespace parallel_sort_detail

// Sorts stably: parts sorted on the pool's threads, then merged pairwise, every merge spread
// over all threads.
template <typename T, typename Less>
void ParallelSort(std::vector<T>& values, Less less, WorkerPool& pool) {
  const size_t n = values.size();
  const unsigned parts = n < 50000 ? 1 : pool.size();
  if (parts <= 1) {
    std::stable_sort(values.begin(), values.end(), less);
    return;
  }
  std::vector<size_t> bounds(parts + 1);
  for (unsigned p = 0; p <= parts; ++p) bounds[p] = n * p / parts;
  pool.Run(parts, [&](unsigned p) {
    std::stable_sort(values.begin() + bounds[p], values.begin() + bounds[p + 1], less);
  });
  std::vector<T> buffer(n);
  std::vector<T>* from = &values;
  std::vector<T>* to = &buffer;
  while (bounds.size() > 2) {
    std::vector<size_t> next;
    for (size_t i = 0; i + 2 < bounds.size(); i += 2) {
      // The merges of a round run one after another, each on every thread.
      parallel_sort_detail::MergeRuns(*from, *to, bounds[i], bounds[i + 1], bounds[i + 2],
                                      pool.size(), less, pool);
      next.push_back(bounds[i]);
    }
    if ((bounds.size() - 1) % 2 == 1) {  // an odd run out moves over as it is
      const size_t last = bounds[bounds.size() - 2];
      std::copy(from->begin() + last, from->end(), to->begin() + last);
      next.push_back(last);
    }
    next.push_back(n);
    bounds = std::move(next);
    std::swap(from, to);
  }
  if (from != &values) values.swap(*from);
}

}  // namespace hopp
