/*
 * Checks the free-memory verdict on literal /proc texts, on a fake cgroup tree and at last on the
 * running machine. The cgroup text gives a path for each version, the limit and usage found along
 * it give the room left, and the verdict weighs that room against the available memory, the
 * smaller one deciding. A figure that is missing or unlimited is nullopt and sets no bound, so
 * with nothing known the answer is "enough".
 */
#include "shell/memory_status.h"

#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include "support/temp_tree.h"

namespace hopp {
namespace {

// 51200 kB * 1024 = 52428800 bytes just passes, and one kB less fails however large MemFree is.
// The fallback meets the same edge: 20000 + 1200 + 30000 = 51200.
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
  // The key must match from the start of its line, so XMemAvailable is passed over and 2 kB gives
  // 2048; the last line needs no newline.
  EXPECT_EQ(AvailableMemoryBytes("XMemAvailable: 1 kB\nMemAvailable: 2 kB"), 2048u);
}

TEST(EnoughFreeMemory, CgroupLimitCountsWhenSmaller) {
  EXPECT_EQ(CgroupPath("12:pids:/x\n0::/user.slice/app.scope\n"), "/user.slice/app.scope");
  EXPECT_EQ(CgroupPath("0::/\n"), "/");
  EXPECT_FALSE(CgroupPath("4:memory:/old\n"));
  // Room is limit minus usage: 104857600 - 41943040 = 62914560. Usage above the limit gives 0, not
  // a wrapped unsigned value, and "max" gives no figure at all.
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

// The "0::" line holds the v2 path. The v1 path comes from the line whose comma-separated
// controllers include exactly "memory", so "memory,hugetlb" counts and "memoryx" does not.
TEST(EnoughFreeMemory, CgroupOfEitherVersionIsFound) {
  struct Case {
    const char* procSelfCgroup;
    std::optional<std::string> v2, v1;
  } cases[] = {
      {"0::/user.slice/app.scope\n", "/user.slice/app.scope", std::nullopt},
      {"12:pids:/x\n4:memory:/user.slice\n1:name=systemd:/y\n", std::nullopt, "/user.slice"},
      {"7:cpuset:/a\n5:memory,hugetlb:/b\n0::/c\n", "/c", "/b"},  // hybrid
      {"3:memoryx:/no\n2:blkio:/no\n", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CgroupPath(c.procSelfCgroup), c.v2) << c.procSelfCgroup;
    EXPECT_EQ(CgroupV1MemoryPath(c.procSelfCgroup), c.v1) << c.procSelfCgroup;
  }
}

// A fake /sys/fs/cgroup: the tightest limit of the cgroup and its ancestors counts, in v2, in
// v1's memory hierarchy, and in both at once.
TEST(EnoughFreeMemory, CgroupRoomIsReadBelowTheRootOfEitherVersion) {
  constexpr uint64_t kMiB = 1 << 20;
  test::TempTree tree;
  // `folder` is empty or ends in "/", as the file names are appended to it directly.
  const auto limit = [&tree](const std::string& folder, const char* limitFile,
                             const char* usageFile, const std::string& max, uint64_t usage) {
    tree.WriteFile("cg/" + folder + limitFile, max + "\n");
    tree.WriteFile("cg/" + folder + usageFile, std::to_string(usage) + "\n");
  };
  const auto v1 = [&](const std::string& folder, const std::string& max, uint64_t usage) {
    limit("memory/" + folder, "memory.limit_in_bytes", "memory.usage_in_bytes", max, usage);
  };
  const auto v2 = [&](const std::string& folder, const std::string& max, uint64_t usage) {
    limit(folder, "memory.max", "memory.current", max, usage);
  };
  v1("", "9223372036854771712", 900 * kMiB);  // v1's "no limit" at the root
  v1("user.slice/", std::to_string(200 * kMiB), 190 * kMiB);
  // This level has 40 MiB left but its parent only 200 - 190 = 10, so 10 is the room for
  // /user.slice/app.
  v1("user.slice/app/", std::to_string(100 * kMiB), 60 * kMiB);
  v1("roomy/", std::to_string(100 * kMiB), 30 * kMiB);
  v2("", "max", 900 * kMiB);
  v2("user.slice/", std::to_string(300 * kMiB), 280 * kMiB);
  v2("open/", "max", 1 * kMiB);
  const std::string root = tree.Path("cg");
  struct Case {
    const char* procSelfCgroup;
    // nullopt where no level sets a limit, or where the text names neither a v2 path nor a v1
    // memory path.
    std::optional<uint64_t> room;
  } cases[] = {
      {"4:memory:/user.slice/app\n", 10 * kMiB},  // the parent is tighter
      {"4:memory:/roomy\n", 70 * kMiB},
      {"0::/user.slice\n", 20 * kMiB},
      {"0::/open\n", std::nullopt},
      {"0::/open\n4:memory:/roomy\n", 70 * kMiB},
      {"0::/user.slice\n4:memory:/roomy\n", 20 * kMiB},
      {"4:memory:/gone/away\n", 9223372036854771712 - 900 * kMiB},  // only the root is there
      {"1:cpu:/user.slice\n", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CgroupRoomBytesBelow(root, c.procSelfCgroup), c.room) << c.procSelfCgroup;
  // 10 MiB of cgroup room must overrule the machine's 8000000 kB.
  EXPECT_FALSE(EnoughFreeMemory("MemAvailable: 8000000 kB\n",
                                CgroupRoomBytesBelow(root, "4:memory:/user.slice/app\n")));
}

TEST(EnoughFreeMemory, ReadsThisMachineInBytes) {
  const std::optional<uint64_t> available = AvailableMemoryBytes();
  ASSERT_TRUE(available) << "/proc/meminfo could not be read";
  struct sysinfo machine {};
  ASSERT_EQ(sysinfo(&machine), 0);
  // sysinfo counts in units of mem_unit bytes; widening before the product keeps it from
  // overflowing where unsigned long has 32 bits.
  const uint64_t total = uint64_t{machine.totalram} * machine.mem_unit;
  const uint64_t free = uint64_t{machine.freeram} * machine.mem_unit;
  // The kernel's own figures in bytes bracket it: a value left in kB would fall far below.
  EXPECT_LE(*available, total);
  // Half leaves slack, since the two figures are read at different moments and MemAvailable leaves
  // out reserves that the free figure includes.
  EXPECT_GE(*available, free / 2);
  EXPECT_EQ(EnoughFreeMemory(), *available >= kEnoughFreeMemoryBytes);
}

}  // namespace
}  // namespace hopp
