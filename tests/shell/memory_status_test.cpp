/*
 * Checks how available memory is worked out from the text of /proc/meminfo and of cgroup files,
 * and how it is compared with the threshold. The first two tests pass the text in, so their
 * results do not depend on the machine; the last one reads the real system.
 */
#include "shell/memory_status.h"

#include <gtest/gtest.h>
#include <sys/sysinfo.h>

namespace hopp {
namespace {

// 51200 kB times 1024 is 52428800 bytes, exactly 50 MiB, and the threshold itself counts as
// enough. The fallback sum 20000 + 1200 + 30000 also gives 51200 kB.
TEST(EnoughFreeMemory, ThresholdIsFiftyMebibytesAvailable) {
  struct Case {
    const char* meminfo;
    bool enough;
  } cases[] = {
      {"MemTotal:  8000000 kB\nMemFree:   10 kB\nMemAvailable:   51200 kB\n", true},
      {"MemTotal:  8000000 kB\nMemFree:   99999999 kB\nMemAvailable:   51199 kB\n", false},
      {"MemAvailable: 52428800\n", true},  // no unit: bytes
      // Kernels without MemAvailable: free + buffers + cached.
      {"MemFree: 20000 kB\nBuffers: 1200 kB\nCached: 30000 kB\n", true},
      {"MemFree: 20000 kB\nBuffers: 1199 kB\nCached: 30000 kB\n", false},
      {"", true},  // nothing to go by: do not end the program
      {"MemAvailable: lots\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(EnoughFreeMemory(c.meminfo), c.enough) << c.meminfo;
  // The label must match from the start of the line; a substring search would return 1024.
  EXPECT_EQ(AvailableMemoryBytes("XMemAvailable: 1 kB\nMemAvailable: 2 kB"), 2048u);
}

TEST(EnoughFreeMemory, CgroupLimitCountsWhenSmaller) {
  EXPECT_EQ(CgroupPath("12:pids:/x\n0::/user.slice/app.scope\n"), "/user.slice/app.scope");
  EXPECT_EQ(CgroupPath("0::/\n"), "/");
  EXPECT_FALSE(CgroupPath("4:memory:/old\n"));
  // Room is limit minus usage: 104857600 - 41943040 = 62914560. Usage above the limit gives 0
  // instead of wrapping round, and "max" means no limit, hence no value.
  EXPECT_EQ(CgroupRoomBytes("104857600\n", "41943040\n"), 62914560u);
  EXPECT_EQ(CgroupRoomBytes("100\n", "200\n"), 0u);
  EXPECT_FALSE(CgroupRoomBytes("max\n", "41943040\n"));
  EXPECT_FALSE(CgroupRoomBytes("", ""));

  const char* plenty = "MemAvailable: 8000000 kB\n";
  EXPECT_TRUE(EnoughFreeMemory(plenty, std::nullopt));
  EXPECT_TRUE(EnoughFreeMemory(plenty, kEnoughFreeMemoryBytes));
  EXPECT_FALSE(EnoughFreeMemory(plenty, kEnoughFreeMemoryBytes - 1));
  EXPECT_FALSE(EnoughFreeMemory("MemAvailable: 40960 kB\n", 0));
  EXPECT_FALSE(EnoughFreeMemory("", 40u << 20));  // the limit alone tells
}

TEST(EnoughFreeMemory, ReadsThisMachineInBytes) {
  const std::optional<uint64_t> available = AvailableMemoryBytes();
  ASSERT_TRUE(available) << "/proc/meminfo could not be read";
  struct sysinfo machine {};
  ASSERT_EQ(sysinfo(&machine), 0);
  const uint64_t total = uint64_t{machine.totalram} * machine.mem_unit;
  const uint64_t free = uint64_t{machine.freeram} * machine.mem_unit;
  // The kernel's own figures in bytes bracket it: a value left in kB would fall far below.
  EXPECT_LE(*available, total);
  // Half leaves slack for memory that changes hands between the two readings.
  EXPECT_GE(*available, free / 2);
  EXPECT_EQ(EnoughFreeMemory(), *available >= kEnoughFreeMemoryBytes);
}

}  // namespace
}  // namespace hopp
