#include "instance/instance_location.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/errors.h"

namespace hopp {
namespace {

bool IsOwnFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

std::string FallbackFolder() {
  const std::string folder = "/tmp/hopp-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw UserError("Cannot create the folder " + folder + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 0077) != 0) {
    throw UserError("The folder " + folder +
                    " is not a private folder of yours; remove it and start Hopp again.");
  }
  return folder;
}

}  // namespace

InstanceLocation DefaultInstanceLocation() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsOwnFolder(runtime)) {
    return InstanceLocationIn(runtime);
  }
  return InstanceLocationIn(FallbackFolder());
}

InstanceLocation InstanceLocationIn(const std::string& folder) {
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string stem = base + (base == "/" ? "" : "/") + "Hopp-" + std::to_string(getuid());
  InstanceLocation location{base, stem + ".socket", stem + ".lock"};
  if (location.socketPath.size() >= sizeof(sockaddr_un{}.sun_path)) {
    throw UserError("The folder " + base + " has too long a path for Hopp's instance socket.");
  }
  return location;
}

}  // namespace hopp
