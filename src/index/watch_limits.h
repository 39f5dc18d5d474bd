#pragma once
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// The inotify watches that the user's other programs hold: the system's limit is one for all
// of them.
struct OtherWatches {
  size_t watches = 0;
  bool complete = true;  // false when a program of the user could not be looked into
  bool operator==(const OtherWatches&) const = default;
};

// How far the watches reach.
struct WatchStatus {
  size_t folders = 0;  // folders of the index as it is now, each needing a watch
  size_t watched = 0;
  size_t limit = 0;  // watches the system allows this user; 0: unknown
  bool limitReached = false;
  std::optional<OtherWatches> others;     // read once the limit is reached; none: unknown
  size_t overflows = 0;                   // times the system's queue overflowed
  std::vector<std::string> silentMounts;  // "path (type)": changes there raise no events
  size_t bookkeepingBytes = 0;            // what the live index keeps beside the index
  bool operator==(const WatchStatus&) const = default;
};

// What the user is told about the watches: empty when every folder is watched and every mount
// reports its changes.
std::string WatchNotice(const WatchStatus& status);

// The system's limit on inotify watches per user; 0 when it cannot be read.
size_t SystemWatchLimit();

// The watches that the text of /proc/PID/fdinfo/FD of an inotify descriptor lists.
size_t InotifyWatchesOfFdinfo(std::string_view fdinfo);
// The watches held by the inotify descriptors of the processes of `uid` in `procFolder`
// (/proc), the process `self` left out; none when the folder cannot be read.
std::optional<OtherWatches> CountOtherWatches(const std::string& procFolder, uid_t uid, pid_t self);
// CountOtherWatches of this process's user in /proc.
std::optional<OtherWatches> OwnUsersOtherWatches();
// What a user runs to raise the limit (with room for `folders` watches).
std::string RaiseWatchLimitCommand(size_t folders);

// File systems on which changes made elsewhere (another machine, a FUSE server) raise no
// inotify events.
bool IsSilentFileSystemType(std::string_view type);

// Mount points on or below the targets (or holding a target) whose file systems deliver no
// events, each as "path (type)", from /proc/self/mountinfo text.
std::vector<std::string> SilentMounts(std::string_view mountinfo,
                                      const std::vector<std::string>& targets);
std::vector<std::string> OwnSilentMounts(const std::vector<std::string>& targets);

}  // namespace hopp
