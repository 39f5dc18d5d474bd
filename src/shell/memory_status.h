#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace hopp {

// The memory guard's threshold: 50 MiB of available physical memory.
inline constexpr uint64_t kEnoughFreeMemoryBytes = 52'428'800;

// Available physical memory in bytes from the text of /proc/meminfo: MemAvailable, or on
// kernels without it MemFree + Buffers + Cached. nullopt when the text holds neither.
std::optional<uint64_t> AvailableMemoryBytes(std::string_view meminfo);

// True when at least kEnoughFreeMemoryBytes are available. A text that tells nothing counts
// as enough: the guard must not end the program on a reading it cannot make.
bool EnoughFreeMemory(std::string_view meminfo);

// The same for the running machine (/proc/meminfo); nullopt when that cannot be read or tells
// nothing.
std::optional<uint64_t> AvailableMemoryBytes();
bool EnoughFreeMemory();

}  // namespace hopp
