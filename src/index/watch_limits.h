#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// How far the watches reach.
struct WatchStatus {
  size_t folders = 0;  // folders of the index, each needing a watch
  size_t watched = 0;
  size_t limit = 0;  // watches the system allows this user; 0: unknown
  bool limitReached = false;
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
