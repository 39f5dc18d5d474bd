/*
 * Turns a special folder number into an absolute path without a trailing slash, asking Qt for the
 * XDG locations. GetSpecialFolderPath takes the raw path from FolderPath, throws UserError when it
 * is empty or relative, and then encodes it to the bytes used on disk. XdgDataHome applies the
 * same test to the data folder but answers with an empty string instead of throwing. Nothing is
 * cached between calls.
 */
#include "shell/xdg_folders_qt.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "base/errors.h"

namespace hopp {
namespace {

QString FolderPath(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::Personal:
      return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case SpecialFolder::Desktop:
    case SpecialFolder::DesktopDirectory:
      return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case SpecialFolder::Recent:  // the folder of recently-used.xbel
    case SpecialFolder::AppData:
      return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case SpecialFolder::SendTo: {
      const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
      // An empty location must stay empty: with the suffix added it would become "/hopp/SendTo",
      // an absolute path that passes the check in GetSpecialFolderPath.
      return data.isEmpty() ? data : data + "/hopp/SendTo";
    }
    case SpecialFolder::Fonts: {
      const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
      return data.isEmpty() ? data : data + "/fonts";
    }
    case SpecialFolder::Favorites:
      return QDir::homePath();
  }
  throw UserError("Special folder number " + std::to_string(static_cast<int>(folder)) +
                  " is not known on this system.");
}

// Stops at one character so that the root stays "/"; "/data//" becomes "/data".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string XdgSpecialFolders::GetSpecialFolderPath(SpecialFolder folder) {
  const QString path = FolderPath(folder);
  if (path.isEmpty() || !QDir::isAbsolutePath(path))
    throw UserError("Special folder number " + std::to_string(static_cast<int>(folder)) +
                    " has no folder on this system; check $HOME and the XDG variables.");
  return WithoutTrailingSlash(QFile::encodeName(path).toStdString());
}

std::string XdgDataHome() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // The XDG rules call a relative path invalid; Qt would hand it on as it is.
  if (!QDir::isAbsolutePath(path)) return {};
  return WithoutTrailingSlash(QFile::encodeName(path).toStdString());
}

}  // namespace hopp
