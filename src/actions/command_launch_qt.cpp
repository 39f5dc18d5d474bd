#include "actions/command_launch_qt.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "actions/command_template.h"
#include "actions/open_desktop_exec.h"
#include "actions/process_start_qt.h"
#include "base/errors.h"
#include "shell/desktop_entry.h"
#include "shell/shortcut.h"

namespace hopp {
namespace {

// Why `target` cannot be run as an application; empty when it is an existing file.
std::string MissingFileReason(const std::string& target, struct stat& st) {
  if (target.empty()) return "no application is set";
  if (stat(target.c_str(), &st) != 0) return target + ": " + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return target + " is not a file";
  return {};
}

std::string RunDesktopEntry(const std::string& target, const std::vector<std::string>& arguments) {
  const std::optional<DesktopEntry> entry = ReadDesktopEntry(target);
  if (!entry || entry->type != "Application")
    return target + " is not the desktop entry of an application";
  const auto argv = DesktopExecWithArguments(*entry, target, arguments);
  if (!argv) return target + ": " + DesktopExecProblem(*entry);
  return StartDesktopCommands(*entry, {*argv});
}

}  // namespace

std::string RunCommandLine(const std::string& application,
                           const std::vector<std::string>& arguments) {
  const std::string target = application.empty() ? application : ResolveShortcut(application);
  struct stat st {};
  if (std::string reason = MissingFileReason(target, st); !reason.empty()) return reason;
  if (HasDesktopEntryExtension(target)) return RunDesktopEntry(target, arguments);
  if (!IsProgram(target, st)) return target + " is neither a program nor a desktop entry";
  std::vector<std::string> argv = {target};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return StartDetached(argv);
}

std::string ShellCommandLauncher::Run(const CommandRow& row, const std::string& path) {
  const std::string failure =
      "Cannot run \"" + row.name + "\" (" + row.application + ") on " + path + ": ";
  try {
    const std::string reason = RunCommandLine(row.application, CommandArguments(row, path));
    return reason.empty() ? std::string() : failure + reason;
  } catch (const UserError& error) {
    return failure + error.what();
  }
}

}  // namespace hopp
