/*
 * Sorts a vector by cutting it into one run per pool thread, sorting the runs side by side and
 * merging neighbours in rounds through a second buffer, until one run is left. Below 50000 values
 * the calling thread sorts alone.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "index/worker_pool.h"

namespace hopp {

// Sorts stably: parts sorted on the pool's threads, then merged pairwise.
template <typename T, typename Less>
void ParallelSort(std::vector<T>& values, Less less, WorkerPool& pool) {
  const size_t n = values.size();
  unsigned parts = n < 50000 ? 1 : pool.size();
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
  while (bounds.size() > 2) {
    const unsigned merges = static_cast<unsigned>((bounds.size() - 1) / 2);
    pool.Run(merges, [&](unsigned m) {
      const size_t a = bounds[2 * m], b = bounds[2 * m + 1], c = bounds[2 * m + 2];
      // On a tie merge takes the left run's value first, which keeps the sort stable.
      std::merge(values.begin() + a, values.begin() + b, values.begin() + b, values.begin() + c,
                 buffer.begin() + a, less);
    });
    // A run without a partner is not in the buffer and stays in place in values.
    const size_t merged = bounds[2 * merges];
    std::copy(buffer.begin(), buffer.begin() + merged, values.begin());
    std::vector<size_t> next;
    // Three runs have four bounds: the first and third are kept and n is added, leaving two runs.
    for (size_t i = 0; i < bounds.size(); i += 2) next.push_back(bounds[i]);
    if (next.back() != n) next.push_back(n);
    bounds = std::move(next);
  }
}

}  // namespace hopp
