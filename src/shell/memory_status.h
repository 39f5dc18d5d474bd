#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hopp {

// The memory guard's threshold: 50 MiB of available physical memory.
inline constexpr uint64_t kEnoughFreeMemoryBytes = 52'428'800;

// Available physical memory in bytes from the text of /proc/meminfo: MemAvailable, or on
// kernels without it MemFree + Buffers + Cached. nullopt when the text holds neither.
std::optional<uint64_t> AvailableMemoryBytes(std::string_view meminfo);

// Total physical memory in bytes from the text of /proc/meminfo (MemTotal); nullopt without it.
std::optional<uint64_t> TotalMemoryBytes(std::string_view meminfo);

// The cgroup v2 folder of this process from the text of /proc/self/cgroup ("0::/user.slice"),
// relative to the cgroup mount; nullopt when the text names none.
std::optional<std::string> CgroupPath(std::string_view procSelfCgroup);

// The cgroup v1 folder of this process in the memory hierarchy from the text of
// /proc/self/cgroup ("4:memory:/user.slice"), relative to that hierarchy's mount; nullopt when
// the text names none.
std::optional<std::string> CgroupV1MemoryPath(std::string_view procSelfCgroup);

// Room under one cgroup's memory limit from its limit and usage texts (memory.max and
// memory.current in v2, memory.limit_in_bytes and memory.usage_in_bytes in v1): the limit minus
// the usage (0 when the usage is above it); nullopt when there is no limit ("max") or a text is
// no number.
std::optional<uint64_t> CgroupRoomBytes(std::string_view memoryMax, std::string_view memoryCurrent);

// The smallest room under the memory limits of the cgroups that `procSelfCgroup` names and of
// their ancestors, read below `cgroupRoot` (/sys/fs/cgroup): v2 in the root itself, v1 in its
// "memory" folder; nullopt when none of them sets a limit.
std::optional<uint64_t> CgroupRoomBytesBelow(const std::string& cgroupRoot,
                                             std::string_view procSelfCgroup);

// True when at least kEnoughFreeMemoryBytes are available: MemAvailable, or the room under the
// cgroup's limit when that is smaller. A text that tells nothing counts as enough: the guard
// must not end the program on a reading it cannot make.
bool EnoughFreeMemory(std::string_view meminfo, std::optional<uint64_t> cgroupRoom = {});

// The text of /proc/meminfo; empty when it cannot be read.
std::string MeminfoText();

// Available physical memory of the running machine from /proc/meminfo; nullopt when that cannot
// be read or tells nothing.
std::optional<uint64_t> AvailableMemoryBytes();

// EnoughFreeMemory for the running machine (/proc/meminfo and the limits of this process's
// cgroups, v2 or v1, and their ancestors under /sys/fs/cgroup).
bool EnoughFreeMemory();

}  // namespace hopp
