/*
 * Reaches folders and files whose paths are too long for one system call by walking through folder
 * descriptors, so that each openat gets a short relative piece. Shorter paths take the direct
 * call.
 */
#include "base/long_path.h"

#include <fcntl.h>
#include <limits.h>

#include <algorithm>
#include <cerrno>

namespace hopp {

UniqueFd OpenFolderByPath(const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (path.size() < PATH_MAX) return UniqueFd(open(path.c_str(), kFlags));
  UniqueFd folder(open("/", kFlags));
  size_t pos = 1;
  while (folder && pos < path.size()) {
    // Leaves room for the terminating null: a piece has at most PATH_MAX - 1 characters and,
    // unless it ends the path, is cut back to a slash so that no name is split.
    size_t end = std::min(path.size(), pos + PATH_MAX - 1);
    if (end < path.size()) end = path.rfind('/', end);
    if (end == std::string::npos || end <= pos) {  // one name beyond the limit
      errno = ENAMETOOLONG;
      return {};
    }
    const std::string piece = path.substr(pos, end - pos);
    folder = UniqueFd(openat(folder.Get(), piece.c_str(), kFlags));
    pos = end + 1;
  }
  return folder;
}

bool LstatByPath(const std::string& path, struct stat& st) {
  if (path.size() < PATH_MAX || path.front() != '/') return lstat(path.c_str(), &st) == 0;
  // A path of slashes alone has no last name to split off and is the root itself.
  const size_t slash = path.find_last_not_of('/');
  if (slash == std::string::npos) return lstat("/", &st) == 0;
  const size_t nameStart = path.rfind('/', slash) + 1;
  const UniqueFd folder = OpenFolderByPath(path.substr(0, nameStart));
  if (!folder) return false;
  const std::string name = path.substr(nameStart, slash + 1 - nameStart);
  return fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace hopp
