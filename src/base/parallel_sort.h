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

// Sorts `values`, no two of which are equal under `less`, and writes project(value) of each, in
// order, to `out` (resized to fit). The parts are sorted in place on the pool's threads and
// then merged straight into `out`, cut at sampled splitters: no buffer of the values' size.
template <typename T, typename Less, typename Out, typename Project>
void ParallelSortInto(std::vector<T>& values, Less less, WorkerPool& pool, std::vector<Out>& out,
                      Project project) {
  const size_t n = values.size();
  out.resize(n);
  const unsigned parts = n < 50000 ? 1 : pool.size();
  if (parts <= 1) {
    std::sort(values.begin(), values.end(), less);
    for (size_t i = 0; i < n; ++i) out[i] = project(values[i]);
    return;
  }
  std::vector<size_t> bounds(parts + 1);
  for (unsigned p = 0; p <= parts; ++p) bounds[p] = n * p / parts;
  pool.Run(parts, [&](unsigned p) {
    std::sort(values.begin() + bounds[p], values.begin() + bounds[p + 1], less);
  });
  // Splitters from evenly spaced samples of every sorted part.
  constexpr size_t kSamples = 64;
  std::vector<T> samples;
  for (unsigned p = 0; p < parts; ++p)
    for (size_t s = 0; s < kSamples; ++s)
      samples.push_back(values[bounds[p] + (bounds[p + 1] - bounds[p]) * s / kSamples]);
  std::sort(samples.begin(), samples.end(), less);
  // cut[p * (parts + 1) + b]: where bucket b starts in part p.
  std::vector<size_t> cut(parts * (parts + 1));
  for (unsigned p = 0; p < parts; ++p) {
    cut[p * (parts + 1)] = bounds[p];
    cut[p * (parts + 1) + parts] = bounds[p + 1];
    for (unsigned b = 1; b < parts; ++b)
      cut[p * (parts + 1) + b] = static_cast<size_t>(
          std::lower_bound(values.begin() + bounds[p], values.begin() + bounds[p + 1],
                           samples[samples.size() * b / parts], less) -
          values.begin());
  }
  std::vector<size_t> bucketStart(parts + 1, 0);
  for (unsigned b = 0; b < parts; ++b) {
    size_t size = 0;
    for (unsigned p = 0; p < parts; ++p)
      size += cut[p * (parts + 1) + b + 1] - cut[p * (parts + 1) + b];
    bucketStart[b + 1] = bucketStart[b] + size;
  }
  pool.Run(parts, [&](unsigned b) {
    struct Run {
      const T* at;
      const T* end;
    };
    std::vector<Run> runs;
    for (unsigned p = 0; p < parts; ++p) {
      const T* begin = values.data() + cut[p * (parts + 1) + b];
      const T* end = values.data() + cut[p * (parts + 1) + b + 1];
      if (begin != end) runs.push_back({begin, end});
    }
    // A heap of the runs by their next value: the smallest on top.
    const auto later = [&](const Run& x, const Run& y) { return less(*y.at, *x.at); };
    std::make_heap(runs.begin(), runs.end(), later);
    size_t at = bucketStart[b];
    while (!runs.empty()) {
      std::pop_heap(runs.begin(), runs.end(), later);
      Run& top = runs.back();
      out[at++] = project(*top.at);
      if (++top.at == top.end)
        runs.pop_back();
      else
        std::push_heap(runs.begin(), runs.end(), later);
    }
  });
}

}  // namespace hopp
