#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace hopp {

// The file system type of every mounted device, from the kernel's mount table. statfs cannot
// tell devtmpfs from a user's tmpfs; the mount table names it.
class MountTable {
 public:
  // Lines of /proc/self/mountinfo ("36 35 0:5 / /dev rw - devtmpfs udev rw"); lines that do
  // not parse are skipped.
  static MountTable Parse(std::string_view mountinfo);
  // This process's mount table; empty when /proc is not mounted.
  static MountTable ReadOwn();

  // The type mounted from `device`, empty when no mount of it is listed.
  std::string_view TypeOf(dev_t device) const;
  void Add(dev_t device, std::string type) { types_[device] = std::move(type); }

 private:
  std::unordered_map<dev_t, std::string> types_;
};

// The next blank-separated field of a mountinfo line, taken off `line`; empty at its end.
std::string_view NextMountInfoField(std::string_view& line);

// Kernel interfaces and automounters rather than stored files: never entered by the walk.
bool IsPseudoFileSystemType(std::string_view type);

}  // namespace hopp
