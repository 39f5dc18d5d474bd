/*
 * Runs jobs on pools of one to four threads and checks that each part runs once, that a failure
 * reaches the caller, and that concurrent and nested calls of Run finish with correct sums.
 */
#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace hopp {
namespace {

// The sum of part numbers 0 ... parts - 1, computed by the pool's parts.
long SumOfParts(WorkerPool& pool, unsigned parts) {
  // Each part writes its own slot, so no lock is needed. A part that did not run leaves -1 and
  // lowers the sum.
  std::vector<long> seen(parts, -1);
  pool.Run(parts, [&](unsigned part) { seen[part] = part; });
  return std::accumulate(seen.begin(), seen.end(), 0L);
}

TEST(WorkerPool, EveryPartRunsAndTheFirstFailureIsRethrown) {
  for (unsigned threads : {1u, 4u}) {
    WorkerPool pool(threads);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.Run(16,
                          [&](unsigned part) {
                            ++ran;
                            if (part == 3 || part == 11) throw std::runtime_error("part failed");
                          }),
                 std::runtime_error)
        << threads << " threads";
    // The throws in parts 3 and 11 must not cancel the others: all 16 still run.
    EXPECT_EQ(ran, 16) << threads << " threads";
    EXPECT_EQ(SumOfParts(pool, 16), 120) << "the pool works on after a failure";
  }
}

TEST(WorkerPool, CallersOnSeveralThreadsTakeTurns) {
  WorkerPool pool(4);
  std::atomic<int> wrong{0};
  auto caller = [&](unsigned parts) {
    for (int i = 0; i < 300; ++i)
      if (SumOfParts(pool, parts) != long{parts} * (parts - 1) / 2) ++wrong;
  };
  std::thread a(caller, 7u), b(caller, 13u);
  caller(5u);
  a.join();
  b.join();
  EXPECT_EQ(wrong, 0);
}

TEST(WorkerPool, APartMayRunANestedJobOnTheSamePool) {
  WorkerPool pool(3);
  std::vector<long> inner(6, 0);
  // Outer parts may occupy all threads, so a nested Run that merely waited for a free one would
  // hang. Part 5 sums 0 to 6, giving 21.
  pool.Run(6, [&](unsigned part) { inner[part] = SumOfParts(pool, part + 2); });
  EXPECT_EQ(inner, (std::vector<long>{1, 3, 6, 10, 15, 21}));
}

}  // namespace
}  // namespace hopp
