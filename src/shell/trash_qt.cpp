#include "shell/trash_qt.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "shell/xdg_folders_qt.h"

namespace hopp {
namespace {

std::optional<std::string> RemoveForGood(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) return error.message();
  return std::nullopt;
}

std::optional<std::string> MoveToTrash(const std::string& path) {
  const QByteArray nativePath = QByteArray::fromStdString(path);
  const QString name = QFile::decodeName(nativePath);
  if (QFile::encodeName(name) != nativePath)
    return "its name is not valid UTF-8, so it cannot be moved to the Trash";
  // Without an existing $XDG_DATA_HOME, Qt 6.4 "trashes" into the working folder.
  const std::string dataHome = XdgDataHome();
  if (dataHome.empty()) return "$XDG_DATA_HOME is no absolute path, so there is no Trash";
  if (!QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(dataHome))))
    return "the folder for the Trash, \"" + dataHome + "\", cannot be created";
  QFile file(name);
  if (!file.moveToTrash()) {
    struct stat target;
    if (stat(path.c_str(), &target) != 0)  // Qt looks through links and finds nothing
      return "a broken symbolic link cannot be moved to the Trash; delete it for good instead";
    return file.errorString().toStdString();
  }
  const QString placed = file.fileName();
  if (!QDir::isAbsolutePath(placed)) {
    // Put it back where it was rather than leave it in some stray folder.
    std::rename(QFile::encodeName(placed).constData(), path.c_str());
    return "no Trash folder could be found for it";
  }
  return std::nullopt;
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
      failure = forGood ? RemoveForGood(path) : MoveToTrash(path);
    if (failure) result.failures.push_back({given, *failure});
  }
  return result;
}

}  // namespace hopp
