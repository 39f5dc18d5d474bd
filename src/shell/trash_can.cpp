/*
 * Moves a file into a freedesktop trash by renaming it within one file system, never by copying.
 * ChoosePlace compares device numbers to pick the home trash or one at the top of the file's
 * mount, and settles how the original path is recorded. MoveToTrashCan then claims a free name by
 * creating its info file, fills and closes that, and only afterwards renames the file into place.
 * If the rename fails, the info file is removed again.
 */
#include "shell/trash_can.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/rename_no_replace.h"
#include "base/unique_fd.h"
#include "shell/file_url.h"

namespace hopp {
namespace {

constexpr int kMaxNameTries = 10000;

std::string Reason(int error) {
  return std::strerror(error);
}

// Expects an absolute path: "/a/b" gives "/a", and both "/a" and "/" give "/".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A folder of ours that is no link, made with mode 0700 when missing.
std::optional<std::string> EnsureOwnFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return "the Trash folder " + path + " cannot be made: " + Reason(errno);
  struct stat st;
  // mkdir reports EEXIST for a link or a plain file too, so what is there must be checked; lstat
  // keeps a link from passing as the folder it points to.
  if (lstat(path.c_str(), &st) != 0) return "the Trash folder " + path + ": " + Reason(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return "the Trash folder " + path + " is no folder of yours";
  return std::nullopt;
}

// Makes the missing parents first. With only "/h" present, "/h/x/Trash" recurses to make "/h/x"
// and then makes "Trash". The recursion ends at a parent that exists, or at "/".
std::optional<std::string> EnsureFolderTree(const std::string& path) {
  if (path.size() > 1) {
    struct stat st;
    const std::string parent = ParentOf(path);
    if (stat(parent.c_str(), &st) != 0) {
      if (std::optional<std::string> failure = EnsureFolderTree(parent)) return failure;
    }
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return "the folder " + path + " cannot be made: " + Reason(errno);
  return std::nullopt;
}

// The highest folder above `path` on the same file system: the top of its mount.
std::string MountTop(const std::string& path, dev_t device) {
  std::string top = ParentOf(path);
  // For "/media/usb/a/b" on its own mount this starts at "/media/usb/a", climbs to "/media/usb"
  // and stops there, because "/media" has another device number.
  while (top != "/") {
    const std::string up = ParentOf(top);
    struct stat st;
    if (stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
    top = up;
  }
  return top;
}

struct TrashPlace {
  std::string folder;    // holds files/ and info/
  std::string infoPath;  // the original path as the info file records it
};

std::optional<std::string> PlaceOnMount(const std::string& path, dev_t device, TrashPlace& place) {
  const std::string top = MountTop(path, device);
  const std::string uid = std::to_string(geteuid());
  // Cuts off the mount's top and its slash: "/media/usb/a/b" below "/media/usb" is recorded as
  // "a/b".
  place.infoPath = top == "/" ? path.substr(1) : path.substr(top.size() + 1);
  struct stat shared;
  const std::string sharedTrash = Join(top, ".Trash");
  if (lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) != 0) {
    place.folder = Join(sharedTrash, uid);
    // If the user's folder inside the shared trash cannot be had, the reason is dropped and the
    // private folder below is tried instead.
    if (!EnsureOwnFolder(place.folder)) return std::nullopt;
  }
  place.folder = Join(top, ".Trash-" + uid);
  return EnsureOwnFolder(place.folder);
}

std::optional<std::string> ChoosePlace(const std::string& path, const struct stat& file,
                                       const std::string& homeTrash, TrashPlace& place) {
  if (std::optional<std::string> failure = EnsureFolderTree(homeTrash)) return failure;
  struct stat home;
  if (stat(homeTrash.c_str(), &home) != 0)
    return "the Trash folder " + homeTrash + ": " + Reason(errno);
  // A rename works only within one file system, so the device decides. The home trash records the
  // full path, unlike a trash on a mount.
  if (home.st_dev == file.st_dev) {
    place = {homeTrash, path};
    return std::nullopt;
  }
  return PlaceOnMount(path, file.st_dev, place);
}

std::optional<std::string> WriteInfo(int fd, const std::string& text) {
  size_t done = 0;
  // write may take only part of the text or be interrupted by a signal, so it goes on from what is
  // done.
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Reason(errno);
    done += static_cast<size_t>(n);
  }
  return std::nullopt;
}

}  // namespace

std::string TrashInfoText(const std::string& originalPath, std::time_t deletionTime) {
  // A file URL without its "file://" is the path escaped as the Trash format asks.
  const bool absolute = !originalPath.empty() && originalPath.front() == '/';
  const std::string escaped =
      FileUrlFromLocalPath(absolute ? originalPath : "/" + originalPath).substr(absolute ? 7 : 8);
  char date[32] = "";
  struct tm local;
  localtime_r(&deletionTime, &local);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + escaped + "\nDeletionDate=" + date + "\n";
}

std::optional<std::string> MoveToTrashCan(const std::string& path, const std::string& homeTrash,
                                          std::time_t now) {
  struct stat file;
  if (path.empty() || path.front() != '/') return "only absolute paths go to the Trash";
  // lstat, so that a symbolic link is itself the thing moved, even when its target is gone.
  if (lstat(path.c_str(), &file) != 0) return Reason(errno);
  TrashPlace place;
  if (std::optional<std::string> failure = ChoosePlace(path, file, homeTrash, place))
    return failure;
  const std::string files = Join(place.folder, "files");
  const std::string info = Join(place.folder, "info");
  for (const std::string& folder : {files, info}) {
    if (std::optional<std::string> failure = EnsureOwnFolder(folder)) return failure;
  }
  const std::string base = path.substr(path.rfind('/') + 1);
  const std::string text = TrashInfoText(place.infoPath, now);
  for (int n = 1; n <= kMaxNameTries; ++n) {
    // The names tried are "a.txt", "a.txt.2", "a.txt.3" and so on.
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string infoFile = Join(info, name + ".trashinfo");
    // O_EXCL makes creating the info file the claim on the name: of two programs trying the same
    // one, only one succeeds and the other moves on to the next number.
    UniqueFd fd(open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd && errno == EEXIST) continue;
    if (!fd) return "its Trash information cannot be written: " + Reason(errno);
    std::optional<std::string> failure = WriteInfo(fd.Get(), text);
    // Closing can bring up a write error that was held back, so it must succeed before the file is
    // moved.
    if (!failure && fd.Close() != 0) failure = Reason(errno);
    if (!failure && RenameNoReplace(path, Join(files, name)) == 0) return std::nullopt;
    // Saved at once, since unlink may overwrite errno. It is meaningful only if the rename was
    // tried, which is why `failure` is looked at first.
    const int error = errno;
    unlink(infoFile.c_str());
    if (failure) return "its Trash information cannot be written: " + *failure;
    if (error == EEXIST) continue;  // a stray file of that name without its info
    // Equal device numbers do not rule this out: Linux also refuses a rename between two mounts of
    // the same file system.
    if (error == EXDEV)
      return "it lies on another file system than the Trash folder " + place.folder;
    return Reason(error);
  }
  return "the Trash holds too many files of that name";
}

}  // namespace hopp
