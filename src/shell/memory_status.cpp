#include "shell/memory_status.h"

#include <charconv>
#include <string>

#include "shell/file_head.h"

namespace hopp {
namespace {

// The value of a "Key:   1234 kB" line, in bytes.
std::optional<uint64_t> FieldBytes(std::string_view meminfo, std::string_view key) {
  size_t at = 0;
  while (at < meminfo.size()) {
    size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
      continue;
    line.remove_prefix(key.size() + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    uint64_t value = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc()) return std::nullopt;
    const std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
    return unit.find("kB") != std::string_view::npos ? value * 1024 : value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> AvailableMemoryBytes(std::string_view meminfo) {
  if (const auto available = FieldBytes(meminfo, "MemAvailable")) return available;
  const auto free = FieldBytes(meminfo, "MemFree");
  const auto buffers = FieldBytes(meminfo, "Buffers");
  const auto cached = FieldBytes(meminfo, "Cached");
  if (!free) return std::nullopt;
  return *free + buffers.value_or(0) + cached.value_or(0);
}

bool EnoughFreeMemory(std::string_view meminfo) {
  const std::optional<uint64_t> available = AvailableMemoryBytes(meminfo);
  return !available || *available >= kEnoughFreeMemoryBytes;
}

std::optional<uint64_t> AvailableMemoryBytes() {
  // /proc files report size 0 but are regular, so the head reader takes them.
  const FileHead head = ReadFileHead("/proc/meminfo", 64 * 1024);
  if (head.status != FileHead::Status::Read) return std::nullopt;
  return AvailableMemoryBytes(head.bytes);
}

bool EnoughFreeMemory() {
  const std::optional<uint64_t> available = AvailableMemoryBytes();
  return !available || *available >= kEnoughFreeMemoryBytes;
}

}  // namespace hopp
