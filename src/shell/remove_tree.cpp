/*
 * Deletes a path depth first, working through folder descriptors: each entry is examined, opened
 * and unlinked relative to the open folder that holds it. Children go before their folder, since
 * only an empty folder can be removed. A failure does not stop the walk; it is noted in the one
 * Removal passed down the recursion, which is turned into a message at the end.
 */
#include "shell/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/unique_fd.h"

namespace hopp {
namespace {

struct Removal {
  std::string firstFailure;
  size_t failures = 0;

  void Fail(const std::string& path, int error) {
    if (failures++ == 0) firstFailure = path + ": " + std::strerror(error);
  }
};

// Collects the names up front, so that the folder is not being read while its entries disappear. A
// folder that cannot be listed gives no names; if it held something, removing it then fails and is
// reported.
std::vector<std::string> ListNames(int folderFd) {
  std::vector<std::string> names;
  // closedir also closes the descriptor behind the stream, so the stream gets a duplicate and the
  // caller's stays open.
  const int fd = dup(folderFd);
  if (fd < 0) return names;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Removes `name` inside the folder `parentFd`; `path` is only for the report.
void RemoveAt(int parentFd, const std::string& name, const std::string& path, Removal& removal) {
  struct stat st;
  if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    removal.Fail(path, errno);
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    // O_NOFOLLOW makes the open fail if the name has become a link since fstatat.
    UniqueFd folder(
        openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
      removal.Fail(path, errno);
      return;
    }
    for (const std::string& child : ListNames(folder.Get()))
      RemoveAt(folder.Get(), child, path + "/" + child, removal);
  }
  if (unlinkat(parentFd, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
    // A folder that kept a child fails for that child's reason, reported already.
    if (!(S_ISDIR(st.st_mode) && errno == ENOTEMPTY && removal.failures > 0))
      removal.Fail(path, errno);
  }
}

}  // namespace

std::optional<std::string> RemoveTree(const std::string& path) {
  // "/a/b" splits into "/a" and "b", "/b" into "/" and "b", and a bare "b" into "." and "b". A
  // trailing slash would leave the name empty.
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  UniqueFd parentFd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parentFd) return path + ": " + std::strerror(errno);
  Removal removal;
  RemoveAt(parentFd.Get(), name, path, removal);
  if (removal.failures == 0) return std::nullopt;
  // The entry itself needs no name: the caller reports it with its path.
  if (removal.firstFailure.starts_with(path + ": ")) removal.firstFailure.erase(0, path.size() + 2);
  if (removal.failures == 1) return removal.firstFailure;
  return removal.firstFailure + " (and " + std::to_string(removal.failures - 1) +
         " more could not be removed)";
}

}  // namespace hopp
