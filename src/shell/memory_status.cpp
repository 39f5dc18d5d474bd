/*
 * Judges whether enough memory is left, from kernel text files. The functions that take text only
 * parse and compute; those at the end read the files and hand the text over. An unreadable file
 * becomes an empty string, which the parsers turn into nullopt, so a missing reading drops out of
 * the final comparison instead of counting as zero.
 */
#include "shell/memory_status.h"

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

std::optional<std::string> CgroupPath(std::string_view procSelfCgroup) {
  size_t at = 0;
  while (at < procSelfCgroup.size()) {
    size_t end = procSelfCgroup.find('\n', at);
    if (end == std::string_view::npos) end = procSelfCgroup.size();
    const std::string_view line = procSelfCgroup.substr(at, end - at);
    at = end + 1;
    // The unified hierarchy's line is "0::PATH".
    if (line.size() > 3 && line.substr(0, 3) == "0::" && line[3] == '/')
      return std::string(line.substr(3));
  }
  return std::nullopt;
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

// The smallest room under the limits of this process's cgroup and of its ancestors.
std::optional<uint64_t> CgroupRoom() {
  // Starts at the process's own cgroup and climbs: "/a/b", "/a", "/". An ancestor's limit binds
  // its descendants too, so the smallest room wins.
  std::optional<std::string> path = CgroupPath(ReadSmallFile("/proc/self/cgroup"));
  std::optional<uint64_t> room;
  while (path) {
    const std::string folder = "/sys/fs/cgroup" + (*path == "/" ? std::string() : *path);
    // Either file missing or a limit of "max" gives nullopt, and this level is skipped.
    const auto here = CgroupRoomBytes(ReadSmallFile(folder + "/memory.max"),
                                      ReadSmallFile(folder + "/memory.current"));
    if (here && (!room || *here < *room)) room = here;
    // The root's parent would come out as "/" again, so the loop must end here.
    if (*path == "/") break;
    const size_t slash = path->rfind('/');
    *path = slash == 0 ? "/" : path->substr(0, slash);
  }
  return room;
}

}  // namespace

std::string MeminfoText() {
  return ReadSmallFile(ProcFilePath("meminfo"));
}

std::optional<uint64_t> AvailableMemoryBytes() {
  return AvailableMemoryBytes(ReadSmallFile(ProcFilePath("meminfo")));
}

bool EnoughFreeMemory() {
  // An overridden meminfo must not be mixed with the real cgroup's limit, which could decide the
  // answer instead.
  const std::optional<uint64_t> room = ProcFilesOverridden() ? std::nullopt : CgroupRoom();
  return EnoughFreeMemory(ReadSmallFile(ProcFilePath("meminfo")), room);
}

}  // namespace hopp
