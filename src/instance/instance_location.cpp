/*
 * Works out where the copies of one user meet: a folder closed to others, and in it the socket and
 * lock paths. The runtime folder is taken if it passes IsPrivateFolder; otherwise a folder under
 * the cache is created and must pass the same test. Copies started with different values of the
 * environment variables read here can get different locations and then do not find each other.
 */
#include "instance/instance_location.h"

#include <pwd.h>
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

// A folder itself (lstat: a link to one does not count), owned by us, closed to others.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  // Any permission bit for group or others fails the test: 0750 & 0077 leaves 0050, while 0700
  // leaves 0.
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 0077) == 0;
}

// Without trailing slashes, which would make lstat follow a link.
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all come back as "", which callers take as not set; a
  // relative path would depend on the working directory.
  return value != nullptr && value[0] == '/' ? Trimmed(value) : "";
}

std::string CacheHome() {
  std::string cache = AbsoluteEnv("XDG_CACHE_HOME");
  if (!cache.empty()) return cache;
  std::string home = AbsoluteEnv("HOME");
  if (home.empty()) {
    const passwd* user = getpwuid(geteuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
      throw UserError("Hopp cannot find your home folder for its instance files.");
    }
    home = user->pw_dir;
  }
  return home + "/.cache";
}

// Creates `path` and the folders above it that are missing, each with `mode`.
void MakeFolders(const std::string& path, mode_t mode) {
  // The search starts at 1 to skip the leading slash. "/a/b/hopp" makes "/a", "/a/b" and, once no
  // slash is left, the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    // EEXIST does not tell a folder from a file or a link, so FallbackFolder still has to check
    // the last one.
    if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
      throw UserError("Cannot create the folder " + prefix + ": " + std::strerror(errno));
    }
    if (slash == std::string::npos) return;
  }
}

std::string FallbackFolder() {
  const std::string cache = CacheHome();
  const std::string folder = (cache == "/" ? "" : cache) + "/hopp";
  MakeFolders(folder, 0700);
  if (!IsPrivateFolder(folder)) {
    throw UserError("The folder " + folder +
                    " is not a private folder of yours (mode 0700, not a link); remove it or "
                    "make it so, and start Hopp again.");
  }
  return folder;
}

}  // namespace

InstanceLocation DefaultInstanceLocation() {
  const std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
  // An unsuitable runtime folder is passed over without an error; only the fallback throws.
  if (!runtime.empty() && IsPrivateFolder(runtime)) return InstanceLocationIn(runtime);
  return InstanceLocationIn(FallbackFolder());
}

InstanceLocation InstanceLocationIn(const std::string& folder) {
  const std::string base = Trimmed(folder);
  // Folder "/run/user/1000" and uid 1000 give "/run/user/1000/Hopp-1000.socket". The folder is
  // neither created nor checked here.
  const std::string stem = base + (base == "/" ? "" : "/") + "Hopp-" + std::to_string(getuid());
  InstanceLocation location{base, stem + ".socket", stem + ".lock"};
  // `>=` leaves room for the NUL that ends the path in the address.
  if (location.socketPath.size() >= sizeof(sockaddr_un{}.sun_path)) {
    throw UserError("The folder " + base + " has too long a path for Hopp's instance socket.");
  }
  return location;
}

}  // namespace hopp
