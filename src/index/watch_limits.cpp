/*
 * Finds out how far inotify watches can reach and words it for the user. SystemWatchLimit and
 * OwnSilentMounts read kernel files under /proc and answer a failed read with 0 or an empty list.
 * SilentMounts picks from the mount text the file systems that raise no events and concern a
 * target, and WatchNotice puts such a list and the watch counts into one message. Nothing is
 * remembered between calls.
 */
#include "index/watch_limits.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>

#include "base/file_io.h"
#include "index/mount_table.h"
#include "index/scan_targets.h"

namespace hopp {
namespace {

// mountinfo writes space, tab, newline and backslash in a path as three octal digits.
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    unsigned value = 0;
    // All three characters after the backslash must be octal digits, which the end pointer proves;
    // otherwise the backslash is copied as it stands. "\040" gives 32, a space, and the loop's own
    // increment completes the skip of four characters.
    if (field[i] == '\\' && i + 4 <= field.size() &&
        std::from_chars(field.data() + i + 1, field.data() + i + 4, value, 8).ptr ==
            field.data() + i + 4) {
      out.push_back(static_cast<char>(value));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  // An exception ends here as nullopt, so a failed read costs the notice some detail and does not
  // stop the caller.
  try {
    return ReadFileIfExists(path, 64u << 20);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

size_t SystemWatchLimit() {
  const auto text = ReadSmallFile("/proc/sys/fs/inotify/max_user_watches");
  if (!text) return 0;
  size_t value = 0;
  // Parsing stops at the newline after the number. Text without a number, or with one too large
  // for size_t, gives 0, the value for an unknown limit.
  const auto parsed = std::from_chars(text->data(), text->data() + text->size(), value);
  return parsed.ec == std::errc() ? value : 0;
}

std::string RaiseWatchLimitCommand(size_t folders) {
  // Doubles until there is room for twice the folders: 300,000 folders need 600,000, so 524,288
  // becomes 1,048,576.
  size_t limit = 524288;
  while (limit < folders * 2) limit *= 2;
  return "sudo sysctl fs.inotify.max_user_watches=" + std::to_string(limit);
}

std::string WatchNotice(const WatchStatus& status) {
  std::string notice;
  if (status.limitReached) {
    notice = "Only " + std::to_string(status.watched) + " of " + std::to_string(status.folders) +
             " folders are watched for changes";
    if (status.limit) notice += " (the system allows " + std::to_string(status.limit) + ")";
    notice += "; the others are brought up to date by the reload. To raise the limit, run: " +
              RaiseWatchLimitCommand(status.folders);
  }
  if (!status.silentMounts.empty()) {
    if (!notice.empty()) notice += ". ";
    notice += "Network and FUSE mounts report no changes:";
    for (size_t i = 0; i < status.silentMounts.size(); ++i)
      notice += (i ? ", " : " ") + status.silentMounts[i];
    notice += "; they are brought up to date by the reload";
  }
  return notice;
}

bool IsSilentFileSystemType(std::string_view type) {
  // Covers subtypes such as "fuse.sshfs"; plain "fuse" is in the table, and "fuseblk" matches
  // neither.
  if (type.starts_with("fuse.")) return true;
  static constexpr std::string_view kSilent[] = {
      "fuse", "nfs",  "nfs4",   "cifs",      "smb3",   "smbfs", "ncpfs", "9p",      "virtiofs",
      "afs",  "ceph", "lustre", "glusterfs", "vboxsf", "davfs", "coda",  "orangefs"};
  return std::find(std::begin(kSilent), std::end(kSilent), type) != std::end(kSilent);
}

std::vector<std::string> SilentMounts(std::string_view mountinfo,
                                      const std::vector<std::string>& targets) {
  std::vector<std::string> silent;
  while (!mountinfo.empty()) {
    // The last line may lack a newline; find then returns npos, which is cut to the remaining
    // length so that the loop ends.
    const size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
    std::string_view line = mountinfo.substr(0, end);
    mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
    // The mount point is the fifth field, after the two IDs, the device number and the root.
    for (int field = 0; field < 4; ++field) NextMountInfoField(line);
    const std::string point = Unescape(NextMountInfoField(line));
    std::string_view type;
    // The number of optional fields varies, so the type is found by the "-" before it. A line
    // without one leaves the type empty and is passed over.
    for (std::string_view field = NextMountInfoField(line); !field.empty();
         field = NextMountInfoField(line))
      if (field == "-") {
        type = NextMountInfoField(line);
        break;
      }
    if (point.empty() || !IsSilentFileSystemType(type)) continue;
    // Both directions count: a mount at "/home/nas" affects target "/home", and a mount at "/mnt"
    // affects target "/mnt/docs".
    const bool concerned = std::any_of(targets.begin(), targets.end(), [&](const auto& target) {
      return IsSameOrBelow(point, target) || IsSameOrBelow(target, point);
    });
    if (concerned) silent.push_back(point + " (" + std::string(type) + ")");
  }
  return silent;
}

std::vector<std::string> OwnSilentMounts(const std::vector<std::string>& targets) {
  const auto text = ReadSmallFile("/proc/self/mountinfo");
  return text ? SilentMounts(*text, targets) : std::vector<std::string>{};
}

}  // namespace hopp
