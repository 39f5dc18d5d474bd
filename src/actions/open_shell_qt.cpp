#include "actions/open_shell_qt.h"

#include <sys/stat.h>

#include <QDir>
#include <QStandardPaths>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "actions/open_desktop_exec.h"
#include "actions/process_start_qt.h"
#include "shell/desktop_entry.h"
#include "shell/shortcut.h"

namespace hopp {
namespace {

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Failure(const std::string& file, const std::string& reason) {
  return "Cannot open " + file + ": " + reason;
}

std::string OpenWithDefaultHandler(const std::string& target, const std::string& shown) {
  const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
  if (xdgOpen.isEmpty()) {
    return Failure(shown,
                   "xdg-open, which opens files with their default program, is not "
                   "installed (package xdg-utils)");
  }
  const std::string reason = StartDetached({xdgOpen.toStdString(), target});
  return reason.empty() ? std::string() : Failure(shown, reason);
}

bool HasUrlScheme(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return false;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::string LaunchApplication(const DesktopEntry& entry, const std::string& path,
                              const std::vector<std::string>& files) {
  const auto commands = DesktopExecCommands(entry, path, files);
  if (!commands) return Failure(path, "its Exec line names no program to start");
  const std::string reason = StartDesktopCommands(entry, *commands);
  return reason.empty() ? std::string() : Failure(path, reason);
}

// The desktop entry's own way to open, or nullopt when it is to be opened as a document.
std::optional<std::string> OpenDesktopEntry(const std::string& path,
                                            const std::vector<std::string>& files) {
  if (!HasDesktopEntryExtension(path)) return std::nullopt;
  const std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
  if (!entry) return std::nullopt;
  if (entry->type == "Application") return LaunchApplication(*entry, path, files);
  if (entry->type == "Link" && HasUrlScheme(entry->url)) {
    return OpenWithDefaultHandler(entry->url, path);
  }
  return std::nullopt;
}

}  // namespace

std::string ShellOpenWithFiles(const std::vector<std::string>& files, const std::string& file) {
  if (file.empty()) return "Cannot open a file without a name.";
  std::string target = ResolveShortcut(file);
  if (target.front() != '/') target = QDir::current().absoluteFilePath(Local(target)).toStdString();
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) return Failure(target, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return OpenWithDefaultHandler(target, target);
  if (std::optional<std::string> opened = OpenDesktopEntry(target, files)) return *opened;
  if (IsProgram(target, st)) {
    std::vector<std::string> argv = {target};
    argv.insert(argv.end(), files.begin(), files.end());
    const std::string reason = StartDetached(argv);
    return reason.empty() ? std::string() : Failure(target, reason);
  }
  return OpenWithDefaultHandler(target, target);
}

std::string ShellOpen(const std::string& parameter, const std::string& file) {
  std::vector<std::string> files;
  struct stat parameterStat {};
  if (!parameter.empty() && stat(parameter.c_str(), &parameterStat) == 0) {
    files.push_back(parameter);
  }
  return ShellOpenWithFiles(files, file);
}

}  // namespace hopp
