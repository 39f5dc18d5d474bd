#pragma once
#include <optional>
#include <string_view>

namespace hopp {

// The CPUs this process may run on: its affinity mask, capped by the CPU quota of its cgroup
// (a quota of 1.5 CPUs gives 2). At least 1. Threads beyond this only wait for each other.
unsigned UsableCpuCount();

// CPUs granted by a cgroup v2 "cpu.max" text ("150000 100000"); none for "max" or bad text.
std::optional<unsigned> CpusOfCpuMax(std::string_view text);
// The same for cgroup v1's quota and period files (a quota of -1 is none).
std::optional<unsigned> CpusOfQuota(long long quotaMicros, long long periodMicros);

}  // namespace hopp
