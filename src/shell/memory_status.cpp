#include "shell/memory_status.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "shell/file_head.h"
#include "shell/proc_files.h"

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
    // The colon test rejects longer keys that merely begin with `key`, and comparing from the
    // line's start keeps "SwapCached" from passing for "Cached".
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
      continue;
    line.remove_prefix(key.size() + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    uint64_t value = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc()) return std::nullopt;
    const std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
    // A line "MemFree: 1234 kB" gives 1234 * 1024 = 1263616.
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
  // MemFree is indispensable here; Buffers and Cached count as 0 when absent.
  if (!free) return std::nullopt;
  return *free + buffers.value_or(0) + cached.value_or(0);
}

std::optional<uint64_t> TotalMemoryBytes(std::string_view meminfo) {
  return FieldBytes(meminfo, "MemTotal");
}

namespace {

// The path of the first "ID:CONTROLLERS:PATH" line of /proc/self/cgroup whose controllers
// `wanted` accepts.
std::optional<std::string> CgroupLinePath(std::string_view procSelfCgroup,
                                          bool (*wanted)(std::string_view controllers)) {
  size_t at = 0;
  while (at < procSelfCgroup.size()) {
    size_t end = procSelfCgroup.find('\n', at);
    if (end == std::string_view::npos) end = procSelfCgroup.size();
    const std::string_view line = procSelfCgroup.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find(':');
    const size_t second = line.find(':', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view path = line.substr(second + 1);
    if (path.starts_with('/') && wanted(line.substr(0, second))) return std::string(path);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CgroupPath(std::string_view procSelfCgroup) {
  // The unified hierarchy's line is "0::PATH".
  return CgroupLinePath(procSelfCgroup,
                        [](std::string_view idAndControllers) { return idAndControllers == "0:"; });
}

std::optional<std::string> CgroupV1MemoryPath(std::string_view procSelfCgroup) {
  return CgroupLinePath(procSelfCgroup, [](std::string_view idAndControllers) {
    std::string_view controllers = idAndControllers.substr(idAndControllers.find(':') + 1);
    while (!controllers.empty()) {
      const size_t comma = std::min(controllers.find(','), controllers.size());
      if (controllers.substr(0, comma) == "memory") return true;
      controllers.remove_prefix(std::min(comma + 1, controllers.size()));
    }
    return false;
  });
}

std::optional<uint64_t> CgroupRoomBytes(std::string_view memoryMax,
                                        std::string_view memoryCurrent) {
  auto number = [](std::string_view text) -> std::optional<uint64_t> {
    uint64_t value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || rest == text.data()) return std::nullopt;
    return value;
  };
  const auto limit = number(memoryMax);  // "max" is no number: no limit
  const auto usage = number(memoryCurrent);
  if (!limit || !usage) return std::nullopt;
  // The values are unsigned, so a usage above the limit would wrap to a huge room without this
  // test.
  return *limit > *usage ? *limit - *usage : 0;
}

bool EnoughFreeMemory(std::string_view meminfo, std::optional<uint64_t> cgroupRoom) {
  std::optional<uint64_t> available = AvailableMemoryBytes(meminfo);
  // With 8 GiB available and 30 MiB of room, the room decides and the answer is false.
  if (cgroupRoom && (!available || *cgroupRoom < *available)) available = cgroupRoom;
  return !available || *available >= kEnoughFreeMemoryBytes;
}

namespace {

std::string ReadSmallFile(const std::string& path) {
  // /proc and /sys files report size 0 but are regular, so the head reader takes them.
  FileHead head = ReadFileHead(path, 64 * 1024);
  return head.status == FileHead::Status::Read ? std::move(head.bytes) : std::string();
}

std::optional<uint64_t> Smaller(std::optional<uint64_t> a, std::optional<uint64_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The smallest room under the limits of the cgroup at `path` below `mount` and of its ancestors:
// a limit set on any of them applies.
std::optional<uint64_t> RoomUpTheTree(const std::string& mount, std::string path,
                                      const char* limitFile, const char* usageFile) {
  std::optional<uint64_t> room;
  for (;;) {
    const std::string folder = mount + (path == "/" ? std::string() : path);
    room = Smaller(room, CgroupRoomBytes(ReadSmallFile(folder + "/" + limitFile),
                                         ReadSmallFile(folder + "/" + usageFile)));
    if (path == "/") return room;
    const size_t slash = path.rfind('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

}  // namespace

std::optional<uint64_t> CgroupRoomBytesBelow(const std::string& cgroupRoot,
                                             std::string_view procSelfCgroup) {
  std::optional<uint64_t> room;
  // A system may mount both (the "hybrid" layout); the tighter limit counts.
  if (const auto v2 = CgroupPath(procSelfCgroup))
    room = RoomUpTheTree(cgroupRoot, *v2, "memory.max", "memory.current");
  if (const auto v1 = CgroupV1MemoryPath(procSelfCgroup)) {
    room = Smaller(room, RoomUpTheTree(cgroupRoot + "/memory", *v1, "memory.limit_in_bytes",
                                       "memory.usage_in_bytes"));
  }
  return room;
}

std::string MeminfoText() {
  return ReadSmallFile(ProcFilePath("meminfo"));
}

std::optional<uint64_t> AvailableMemoryBytes() {
  return AvailableMemoryBytes(ReadSmallFile(ProcFilePath("meminfo")));
}

bool EnoughFreeMemory() {
  const std::optional<uint64_t> room =
      ProcFilesOverridden()
          ? std::nullopt
          : CgroupRoomBytesBelow("/sys/fs/cgroup", ReadSmallFile("/proc/self/cgroup"));
  return EnoughFreeMemory(ReadSmallFile(ProcFilePath("meminfo")), room);
}

}  // namespace hopp
