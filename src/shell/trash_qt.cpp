/*
 * Deletes a list of paths one at a time, into the Trash or for good, and gathers the failures
 * instead of stopping at one. Each path loses its trailing slashes, is checked for being the root
 * and for existing, and then goes to RemoveTree or MoveToTrashCan, both of which answer nullopt
 * for success.
 */
#include "shell/trash_qt.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "shell/remove_tree.h"
#include "shell/trash_can.h"
#include "shell/xdg_folders_qt.h"

namespace hopp {
namespace {

std::optional<std::string> MoveToTrash(const std::string& path) {
  const std::string dataHome = XdgDataHome();
  if (dataHome.empty()) return "$XDG_DATA_HOME is no absolute path, so there is no Trash";
  return MoveToTrashCan(path, dataHome + "/Trash", std::time(nullptr));
}

}  // namespace

DeleteResult ShellDeleteFile(const std::vector<std::string>& paths, bool forGood) {
  DeleteResult result;
  for (const std::string& given : paths) {
    // "link/" would name the link's target folder, not the link.
    std::string path = given;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st;
    std::optional<std::string> failure;
    if (path == "/")
      failure = "the root folder is never deleted";
    else if (lstat(path.c_str(), &st) != 0)
      failure = std::strerror(errno);
    else
      failure = forGood ? RemoveTree(path) : MoveToTrash(path);
    // Reported as given, trailing slashes included, so that the caller can match it to its own
    // list.
    if (failure) result.failures.push_back({given, *failure});
  }
  return result;
}

}  // namespace hopp
