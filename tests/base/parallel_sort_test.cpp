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

}  // namespace
}  // namespace hopp
