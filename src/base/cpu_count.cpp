/*
 * Takes the smaller of two limits: the CPUs in the affinity mask and the CPU quota of the
 * process's cgroups. The quota search goes through /proc/self/cgroup, reads the v2 or v1 limit
 * files for each line and keeps the lowest result. A file that cannot be opened reads as an empty
 * line, which holds no number and so sets no limit.
 */
#include "base/cpu_count.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace hopp {
namespace {

// Consumes the number from the front of the caller's view, so a second call reads the next one:
// "150000 100000" gives 150000, then 100000.
std::optional<long long> NumberAt(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

unsigned AffinityCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

// Each line of /proc/self/cgroup is "id:controllers:path"; v2 has the id 0 and no controllers.
std::optional<unsigned> CgroupQuota() {
  std::ifstream in("/proc/self/cgroup");
  std::optional<unsigned> cpus;
  const auto cap = [&](std::optional<unsigned> c) {
    if (c) cpus = cpus ? std::min(*cpus, *c) : *c;
  };
  for (std::string line; std::getline(in, line);) {
    const size_t a = line.find(':'), b = line.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const std::string controllers = line.substr(a + 1, b - a - 1);
    std::string path = line.substr(b + 1);
    if (controllers.empty()) {
      // A limit set on any ancestor applies too.
      for (;;) {
        cap(CpusOfCpuMax(FirstLine("/sys/fs/cgroup" + path + "/cpu.max")));
        if (path.empty() || path == "/") break;
        // "/a/b" is followed by "/a" and then by the empty path, which reads the file at the
        // mount's root and ends the loop.
        path.resize(path.rfind('/'));
      }
      continue;
    }
    std::istringstream list(controllers);
    for (std::string c; std::getline(list, c, ',');) {
      if (c != "cpu") continue;
      for (const std::string mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
        std::string quota = FirstLine(mount + path + "/cpu.cfs_quota_us");
        std::string period = FirstLine(mount + path + "/cpu.cfs_period_us");
        std::string_view q = quota, p = period;
        const auto qv = NumberAt(q), pv = NumberAt(p);
        if (qv && pv) {
          cap(CpusOfQuota(*qv, *pv));
          // The first mount name that yields both numbers is enough; the other is not tried.
          break;
        }
      }
    }
  }
  return cpus;
}

}  // namespace

std::optional<unsigned> CpusOfQuota(long long quotaMicros, long long periodMicros) {
  if (quotaMicros <= 0 || periodMicros <= 0) return std::nullopt;
  // Rounds up: 150000 of 100000 is 249999 / 100000, so 2 CPUs; 50000 of 100000 gives 1.
  return static_cast<unsigned>(std::max(1LL, (quotaMicros + periodMicros - 1) / periodMicros));
}

std::optional<unsigned> CpusOfCpuMax(std::string_view text) {
  if (text.starts_with("max")) return std::nullopt;
  const auto quota = NumberAt(text);
  const auto period = NumberAt(text);
  if (!quota || !period) return std::nullopt;
  return CpusOfQuota(*quota, *period);
}

unsigned UsableCpuCount() {
  const unsigned affinity = AffinityCount();
  const std::optional<unsigned> quota = CgroupQuota();
  return quota ? std::max(1u, std::min(affinity, *quota)) : affinity;
}

}  // namespace hopp
