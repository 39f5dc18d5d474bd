/*
 * Measures how far inotify watches can reach and words the result for the user. One path reads the
 * kernel's limit and walks /proc to add up the watches of the user's other processes. Another
 * parses mountinfo text for mounts whose changes raise no events. WatchNotice touches no files: it
 * turns a filled WatchStatus into text and sizes the suggested command from the same counts.
 * Failed reads do not throw out of the helpers here but end as 0, nullopt, an empty list or an
 * incomplete count.
 */
#include "index/watch_limits.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <exception>
#include <memory>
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
    // An escape counts only if all three characters after the backslash parse as octal, which the
    // end pointer proves. "\040" gives 32, a space; a backslash without three such digits is
    // copied as it stands.
    unsigned value = 0;
    if (field[i] == '\\' && i + 4 <= field.size() &&
        std::from_chars(field.data() + i + 1, field.data() + i + 4, value, 8).ptr ==
            field.data() + i + 4) {
      out.push_back(static_cast<char>(value));
      // Three digits are skipped here and the backslash by the loop's own step.
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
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
  // Parsing stops at the file's trailing newline. Text without a leading number, or a number too
  // large for size_t, sets ec and gives 0, which WatchStatus reads as unknown.
  const auto parsed = std::from_chars(text->data(), text->data() + text->size(), value);
  return parsed.ec == std::errc() ? value : 0;
}

size_t InotifyWatchesOfFdinfo(std::string_view fdinfo) {
  size_t watches = 0;
  for (size_t at = 0; at < fdinfo.size();) {
    // A last line without a newline ends at the text's size; end + 1 then lies past it and ends
    // the loop.
    const size_t end = std::min(fdinfo.find('\n', at), fdinfo.size());
    if (fdinfo.substr(at, end - at).starts_with("inotify wd:")) ++watches;
    at = end + 1;
  }
  return watches;
}

namespace {

bool IsNumber(std::string_view name) {
  // all_of is true for an empty range, so emptiness is tested separately. In /proc this keeps
  // process folders and drops entries such as "." and "self".
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using OpenFolder = std::unique_ptr<DIR, int (*)(DIR*)>;

OpenFolder OpenFolderAt(const std::string& path) {
  return OpenFolder(opendir(path.c_str()), closedir);
}

bool IsInotifyDescriptor(const std::string& link) {
  char target[64];
  // readlink adds no NUL, so the length bounds the comparison. A longer target is cut to 64 bytes
  // and still cannot equal the 18-byte name; a failed call gives -1 and counts as no match.
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > 0 &&
         std::string_view(target, static_cast<size_t>(length)) == "anon_inode:inotify";
}

// The watches of one process's inotify descriptors; none when its descriptors cannot be
// looked into (a process that has ended meanwhile holds none).
std::optional<size_t> WatchesOfProcess(const std::string& process) {
  const OpenFolder fds = OpenFolderAt(process + "/fd");
  // errno must be read before any other call can overwrite it.
  if (!fds) return errno == ENOENT ? std::optional<size_t>(0) : std::nullopt;
  size_t watches = 0;
  while (const dirent* entry = readdir(fds.get())) {
    if (!IsNumber(entry->d_name) || !IsInotifyDescriptor(process + "/fd/" + entry->d_name))
      continue;
    const auto fdinfo = ReadSmallFile(process + "/fdinfo/" + entry->d_name);
    // A descriptor closed since the folder was listed adds nothing and does not make the count
    // incomplete.
    if (fdinfo) watches += InotifyWatchesOfFdinfo(*fdinfo);
  }
  return watches;
}

}  // namespace

std::optional<OtherWatches> CountOtherWatches(const std::string& procFolder, uid_t uid,
                                              pid_t self) {
  const OpenFolder processes = OpenFolderAt(procFolder);
  if (!processes) return std::nullopt;
  OtherWatches others;
  const std::string own = std::to_string(self);
  while (const dirent* entry = readdir(processes.get())) {
    if (!IsNumber(entry->d_name) || entry->d_name == own) continue;
    const std::string process = procFolder + "/" + entry->d_name;
    struct stat owner;
    // The owner of the process folder stands for the process's user. A process that ended after
    // readdir fails stat and is passed over.
    if (stat(process.c_str(), &owner) != 0 || owner.st_uid != uid) continue;
    const std::optional<size_t> watches = WatchesOfProcess(process);
    // One unreadable process turns the sum into a lower bound, which the notice words as "at
    // least".
    if (watches)
      others.watches += *watches;
    else
      others.complete = false;
  }
  return others;
}

std::optional<OtherWatches> OwnUsersOtherWatches() {
  return CountOtherWatches("/proc", getuid(), getpid());
}

std::string RaiseWatchLimitCommand(size_t folders) {
  // Doubles until the limit is at least twice the need: 200000 folders keep 524288, 300000 need
  // 600000 and give 1048576.
  size_t limit = 524288;
  while (limit < folders * 2) limit *= 2;
  return "sudo sysctl fs.inotify.max_user_watches=" + std::to_string(limit);
}

namespace {

// Why the limit is nearer than the folders alone make it.
std::string SharedLimitText(const WatchStatus& status) {
  std::string text = status.limit
                         ? "the system allows " + std::to_string(status.limit) +
                               " watches for all of your programs together"
                         : "the system's limit on watches is shared by all of your programs";
  if (status.others) {
    text += "; your other programs hold ";
    if (!status.others->complete) text += "at least ";
    text += std::to_string(status.others->watches);
  }
  return text;
}

}  // namespace

std::string WatchNotice(const WatchStatus& status) {
  std::string notice;
  // The limit may have been met by a watch beyond the folders' own (a link's target).
  if (status.limitReached && status.watched < status.folders) {
    // The other programs' watches count towards the suggested limit because they draw on the same
    // allowance.
    notice = "Only " + std::to_string(status.watched) + " of " + std::to_string(status.folders) +
             " folders are watched for changes (" + SharedLimitText(status) +
             "); the others are brought up to date by the reload. To raise the limit, run: " +
             RaiseWatchLimitCommand(status.folders + (status.others ? status.others->watches : 0));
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
  if (type.starts_with("fuse.")) return true;
  // These names must match whole, so "fuseblk" is not silent, while the prefix test above takes
  // every "fuse." subtype.
  static constexpr std::string_view kSilent[] = {
      "fuse", "nfs",  "nfs4",   "cifs",      "smb3",   "smbfs", "ncpfs", "9p",      "virtiofs",
      "afs",  "ceph", "lustre", "glusterfs", "vboxsf", "davfs", "coda",  "orangefs"};
  return std::find(std::begin(kSilent), std::end(kSilent), type) != std::end(kSilent);
}

std::vector<std::string> SilentMounts(std::string_view mountinfo,
                                      const std::vector<std::string>& targets) {
  std::vector<std::string> silent;
  while (!mountinfo.empty()) {
    const size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
    std::string_view line = mountinfo.substr(0, end);
    mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
    // Skips mount ID, parent ID, device and root; the fifth field is the mount point.
    for (int field = 0; field < 4; ++field) NextMountInfoField(line);
    const std::string point = Unescape(NextMountInfoField(line));
    std::string_view type;
    // The number of optional fields varies, so the type is found as the field after the lone "-".
    // Without that separator the type stays empty and the line is skipped.
    for (std::string_view field = NextMountInfoField(line); !field.empty();
         field = NextMountInfoField(line))
      if (field == "-") {
        type = NextMountInfoField(line);
        break;
      }
    if (point.empty() || !IsSilentFileSystemType(type)) continue;
    // Both directions matter: for target "/data/a", a mount at "/data/a/net" covers part of it and
    // one at "/data" holds all of it.
    const bool concerned = std::any_of(targets.begin(), targets.end(), [&](const auto& target) {
      return IsSameOrBelow(point, target) || IsSameOrBelow(target, point);
    });
    if (concerned) silent.push_back(point + " (" + std::string(type) + ")");
  }
  return silent;
}

std::vector<std::string> OwnSilentMounts(const std::vector<std::string>& targets) {
  const auto text = ReadSmallFile("/proc/self/mountinfo");
  // An unreadable mount table gives the same empty list as having no silent mounts.
  return text ? SilentMounts(*text, targets) : std::vector<std::string>{};
}

}  // namespace hopp
