#include "actions/open_shell_qt.h"

#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "actions/open_desktop_exec.h"
#include "shell/desktop_entry.h"
#include "shell/file_head.h"
#include "shell/shortcut.h"

namespace hopp {
namespace {

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList LocalList(std::vector<std::string>::const_iterator first,
                      std::vector<std::string>::const_iterator last) {
  QStringList out;
  for (; first != last; ++first) out.push_back(Local(*first));
  return out;
}

std::string Failure(const std::string& file, const std::string& reason) {
  return "Cannot open " + file + ": " + reason;
}

// Starts `argv` without waiting; empty on success, else the reason.
std::string StartDetached(const std::vector<std::string>& argv, const std::string& folder = {}) {
  for (const std::string& arg : argv) {
    // Qt hands arguments over as QStrings: bytes that do not survive that would name another
    // file.
    if (Local(arg).toLocal8Bit().toStdString() != arg) {
      return "the name " + arg + " is not valid in the system's encoding";
    }
  }
  QProcess process;
  process.setProgram(Local(argv.front()));
  process.setArguments(LocalList(argv.begin() + 1, argv.end()));
  if (!folder.empty()) process.setWorkingDirectory(Local(folder));
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return {};
  const std::string reason = process.errorString().toStdString();
  return reason.empty() ? "the program could not be started" : reason;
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
  const auto folder = entry.keys.find("Path");
  const QString terminal = QStandardPaths::findExecutable("x-terminal-emulator");
  for (std::vector<std::string> argv : *commands) {
    if (entry.terminal && !terminal.isEmpty()) {
      argv.insert(argv.begin(), {terminal.toStdString(), "-e"});
    }
    const std::string reason =
        StartDetached(argv, folder == entry.keys.end() ? std::string() : folder->second);
    if (!reason.empty()) return Failure(path, reason);
  }
  return {};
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
  if (IsProgramFile(target)) {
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
