/*
 * Turns the text of the kernel's mountinfo into a map from device number to file system type.
 * ReadOwn gathers the whole text and hands it to Parse, which cuts it into lines; a line is taken
 * apart by repeated calls of NextMountInfoField, which shortens the view it is given, so the order
 * of the calls decides which field comes out. The fields are views into that text, and the type is
 * copied only when it is stored.
 */
#include "index/mount_table.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

#include "base/unique_fd.h"

namespace hopp {
namespace {

// Far above any real table (a few hundred KB with thousands of mounts).
constexpr size_t kMaxMountInfoBytes = 64u << 20;

bool ParseDevice(std::string_view text, dev_t& device) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  unsigned major = 0, minor = 0;
  const char* end = text.data() + text.size();
  const auto m = std::from_chars(text.data(), text.data() + colon, major);
  const auto n = std::from_chars(text.data() + colon + 1, end, minor);
  // Both numbers must use up their side of the colon: "98:0" passes, while "98:" and "98:0x" are
  // refused.
  if (m.ec != std::errc() || m.ptr != text.data() + colon || n.ec != std::errc() || n.ptr != end)
    return false;
  device = makedev(major, minor);
  return true;
}

// "36 35 98:0 /root /mount rw,noatime master:1 - ext3 /dev/root rw": the device is the third
// field, the type the first after the "-" that ends the optional fields.
bool ParseLine(std::string_view line, dev_t& device, std::string_view& type) {
  NextMountInfoField(line);
  NextMountInfoField(line);
  if (!ParseDevice(NextMountInfoField(line), device)) return false;
  // Passes over the root, the mount point, the options and however many optional fields there are,
  // until the "-".
  for (std::string_view field = NextMountInfoField(line); !field.empty();
       field = NextMountInfoField(line)) {
    if (field == "-") {
      type = NextMountInfoField(line);
      return !type.empty();
    }
  }
  return false;
}

}  // namespace

std::string_view NextMountInfoField(std::string_view& line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  // For the last field find gives npos, which min turns into the rest of the line.
  const size_t end = std::min(line.find(' '), line.size());
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end);
  return field;
}

MountTable MountTable::Parse(std::string_view mountinfo) {
  MountTable table;
  while (!mountinfo.empty()) {
    const size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
    dev_t device = 0;
    std::string_view type;
    // A device listed on several lines keeps the type of the last one.
    if (ParseLine(mountinfo.substr(0, end), device, type)) table.Add(device, std::string(type));
    // The last line may lack a newline, and remove_prefix must not go past the end.
    mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
  }
  return table;
}

MountTable MountTable::ReadOwn() {
  const UniqueFd fd(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return {};
  std::string text;
  std::array<char, 65536> buffer;
  // One read may bring only part of the table, so reading goes on until it returns 0 or fails.
  while (text.size() < kMaxMountInfoBytes) {
    const ssize_t n = read(fd.Get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer.data(), static_cast<size_t>(n));
  }
  return Parse(text);
}

std::string_view MountTable::TypeOf(dev_t device) const {
  const auto it = types_.find(device);
  // The view points into the table's own string and is valid only while that entry stays
  // unchanged.
  return it == types_.end() ? std::string_view() : std::string_view(it->second);
}

bool IsPseudoFileSystemType(std::string_view type) {
  static constexpr std::string_view kPseudo[] = {
      "proc",       "sysfs",   "devtmpfs",   "devpts",      "cgroup",   "cgroup2",
      "securityfs", "debugfs", "tracefs",    "pstore",      "bpf",      "configfs",
      "fusectl",    "mqueue",  "hugetlbfs",  "binfmt_misc", "efivarfs", "selinuxfs",
      "autofs",     "nsfs",    "rpc_pipefs", "usbfs"};
  for (const std::string_view pseudo : kPseudo)
    if (type == pseudo) return true;
  return false;
}

}  // namespace hopp
