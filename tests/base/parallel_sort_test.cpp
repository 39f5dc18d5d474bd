#include "base/parallel_sort.h"

#include <gtest/gtest.h>

#include <random>

namespace hopp {
namespace {

// Large enough to take the parallel path, with many equal keys, so that a merge that is not
// stable, or that loses or repeats an element at a cut, shows.
TEST(ParallelSort, SortsStablyOnEveryPoolSize) {
  std::mt19937 random(7);
  for (const size_t n : {size_t{50001}, size_t{123457}}) {
    std::vector<std::pair<int, uint32_t>> values(n);
    for (uint32_t i = 0; i < n; ++i) values[i] = {static_cast<int>(random() % 1000), i};
    auto expected = values;
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(expected.begin(), expected.end(), byKey);
    for (unsigned threads : {2u, 3u, 8u, 15u}) {
      WorkerPool pool(threads);
      auto sorted = values;
      ParallelSort(sorted, byKey, pool);
      EXPECT_EQ(sorted, expected) << n << " values on " << threads << " threads";
    }
  }
}

// Keys made distinct by their index, times with many ties and runs already in order (as a walk
// gives them): the merged projection must be the plain sort's, whatever the pool.
TEST(ParallelSortInto, ProjectsTheSortedOrderOnEveryPoolSize) {
  std::mt19937 random(11);
  for (const size_t n : {size_t{1000}, size_t{50001}, size_t{200003}}) {
    std::vector<std::pair<int64_t, uint32_t>> keys(n);
    for (uint32_t i = 0; i < n; ++i)
      keys[i] = {i % 7 == 0 ? int64_t{i / 100} : static_cast<int64_t>(random() % 5000), i};
    const auto newestFirst = [](const auto& a, const auto& b) {
      return a.first > b.first || (a.first == b.first && a.second < b.second);
    };
    auto sorted = keys;
    std::sort(sorted.begin(), sorted.end(), newestFirst);
    std::vector<uint32_t> expected;
    for (const auto& k : sorted) expected.push_back(k.second);
    for (unsigned threads : {1u, 2u, 3u, 8u, 15u}) {
      WorkerPool pool(threads);
      auto values = keys;
      std::vector<uint32_t> order{42};  // replaced whole
      ParallelSortInto(values, newestFirst, pool, order, [](const auto& k) { return k.second; });
      EXPECT_EQ(order, expected) << n << " keys on " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace hopp
