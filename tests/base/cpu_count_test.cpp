/*
 * Checks how many CPUs the program may use, from quota texts and from the thread's affinity mask.
 */
#include "base/cpu_count.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace hopp {
namespace {

TEST(CpuCount, QuotaTextsGiveWholeCpusRoundedUp) {
  // The text is quota, then period: 150000 / 100000 = 1.5 gives 2, and 0.05 gives 1, never 0.
  // "max" means no limit.
  EXPECT_EQ(CpusOfCpuMax("max 100000"), std::nullopt);
  EXPECT_EQ(CpusOfCpuMax("200000 100000\n"), 2u);
  EXPECT_EQ(CpusOfCpuMax("150000 100000"), 2u);
  EXPECT_EQ(CpusOfCpuMax("5000 100000"), 1u);
  EXPECT_EQ(CpusOfCpuMax(""), std::nullopt);
  EXPECT_EQ(CpusOfCpuMax("garbage"), std::nullopt);
  EXPECT_EQ(CpusOfQuota(-1, 100000), std::nullopt);
  EXPECT_EQ(CpusOfQuota(400000, 100000), 4u);
}

// Affinity is per thread: a thread pinned to one CPU must see one.
TEST(CpuCount, FollowsTheAffinityMask) {
  unsigned seen = 0;
  std::thread pinned([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    // A failed ASSERT leaves only this lambda; seen then stays 0 and the check after the join
    // fails.
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // Takes the first CPU this thread may already use, since CPU 0 can be outside the mask.
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    seen = UsableCpuCount();
  });
  pinned.join();
  EXPECT_EQ(seen, 1u);
  EXPECT_GE(UsableCpuCount(), 1u);
}

}  // namespace
}  // namespace hopp
