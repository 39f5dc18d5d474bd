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

// Room under one cgroup's memory limit from its memory.max and memory.current texts: the limit
// minus the usage (0 when the usage is above it); nullopt when there is no limit ("max") or a
// text is no number.
std::optional<uint64_t> CgroupRoomBytes(std::string_view memoryMax, std::string_view memoryCurrent);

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
// cgroup and its ancestors under /sys/fs/cgroup).
bool EnoughFreeMemory();

}  // namespace hopp
