#include "search/icon_source_qt.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <mutex>

#include "shell/desktop_entry.h"
#include "shell/mime_type_names_qt.h"

namespace hopp {
namespace {

QIcon MimeIcon(const QMimeType& type) {
  return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

// A desktop entry's Icon=: a theme name, or an absolute path to a picture.
QIcon DesktopEntryIcon(const std::string& path) {
  const auto entry = ReadDesktopEntry(path);
  if (!entry || entry->icon.empty()) return {};
  if (entry->icon[0] == '/') {
    struct stat st;
    // Only a regular file: the picture is read later, while painting, and must not block.
    if (stat(entry->icon.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return QIcon(QFile::decodeName(QByteArray::fromStdString(entry->icon)));
  }
  return QIcon::fromTheme(QString::fromStdString(entry->icon));
}

// Program files: a type that is an executable, or one the database cannot tell apart.
bool ShowsAsProgram(const QMimeType& type) {
  return type.isDefault() || type.inherits(QStringLiteral("application/x-executable"));
}

}  // namespace

ThemeIconSource::ThemeIconSource() {
  EnsureIconTheme();
}

void ThemeIconSource::EnsureIconTheme() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Without a desktop, Qt names "hicolor", the fallback that holds hardly any icons.
    const QString named = QIcon::themeName();
    if (!named.isEmpty() && named != QStringLiteral("hicolor")) return;
    // Such a platform names no theme folders either: add the freedesktop ones.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList xdg =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    xdg.prepend(QDir::homePath() + QStringLiteral("/.icons"));
    for (const QString& path : xdg)
      if (!paths.contains(path)) paths.append(path);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    if (QIcon::fallbackThemeName().isEmpty())
      QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
  });
}

void ThemeIconSource::AppendFolderIcon() {
  icons_.push_back(QIcon::fromTheme(QStringLiteral("folder")));
}

void ThemeIconSource::AppendPlainFileIcon() {
  icons_.push_back(
      MimeIcon(QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream"))));
}

void ThemeIconSource::AppendPathIcon(const std::string& fullPath) {
  icons_.push_back(PathIcon(fullPath));
}

const QIcon& ThemeIconSource::Icon(int slot) const {
  static const QIcon none;
  if (slot < 0 || slot >= size()) return none;
  return icons_[static_cast<size_t>(slot)];
}

QIcon PathIcon(const std::string& fullPath) {
  struct stat st;
  const bool found = stat(fullPath.c_str(), &st) == 0;
  const bool regular = found && S_ISREG(st.st_mode);
  if (regular && HasDesktopEntryExtension(fullPath)) {
    QIcon own = DesktopEntryIcon(fullPath);
    if (!own.isNull()) return own;
  }
  const QMimeType type = MimeTypeOf(fullPath, MimeMatch::NameAndContent, found ? &st : nullptr);
  if (regular && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) && ShowsAsProgram(type))
    return QIcon::fromTheme(QStringLiteral("application-x-executable"), MimeIcon(type));
  return MimeIcon(type);
}

}  // namespace hopp
