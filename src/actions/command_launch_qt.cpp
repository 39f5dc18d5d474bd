/*
 * Starts a command row's application on a path and reports the outcome through a callback.
 * ShellCommandLauncher::Run builds the arguments, then RunCommandLineThen resolves the
 * application, checks that it is an existing file and starts it either through its desktop entry
 * or directly. Refusals found here call `done` before the function returns; otherwise
 * StartProgramThen receives it.
 */
#include "actions/command_launch_qt.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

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
  // `st` is filled here and used again by IsProgram in the caller.
  if (stat(target.c_str(), &st) != 0) return target + ": " + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return target + " is not a file";
  return {};
}

// The command line of a desktop entry with `arguments`, or the reason there is none.
std::optional<std::vector<std::string>> DesktopEntryCommand(
    const std::string& target, const std::vector<std::string>& arguments, std::string& folder,
    std::string& reason) {
  const std::optional<DesktopEntry> entry = ReadDesktopEntry(target);
  if (!entry || entry->type != "Application") {
    reason = target + " is not the desktop entry of an application";
    return std::nullopt;
  }
  const auto argv = DesktopExecWithArguments(*entry, target, arguments);
  if (!argv) {
    reason = target + ": " + DesktopExecProblem(*entry);
    return std::nullopt;
  }
  // `folder` is set only on success, and `reason` only on failure.
  folder = EntryFolder(*entry);
  return InTerminalIfAsked(*entry, *argv);
}

}  // namespace

void RunCommandLineThen(const std::string& application, const std::vector<std::string>& arguments,
                        std::function<void(std::string reason)> done) {
  // An empty application skips ResolveShortcut and gets its own message from MissingFileReason.
  const std::string target = application.empty() ? application : ResolveShortcut(application);
  struct stat st {};
  if (std::string reason = MissingFileReason(target, st); !reason.empty()) return done(reason);
  if (HasDesktopEntryExtension(target)) {
    std::string folder, reason;
    const auto argv = DesktopEntryCommand(target, arguments, folder, reason);
    if (!argv) return done(reason);
    return StartProgramThen(*argv, folder, std::move(done));
  }
  if (!IsProgram(target, st)) return done(target + " is neither a program nor a desktop entry");
  // Each argument stays one argv element, so a path with spaces needs no quoting.
  std::vector<std::string> argv = {target};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  StartProgramThen(argv, {}, std::move(done));
}

void ShellCommandLauncher::Run(const CommandRow& row, const std::string& path,
                               PathOpener::Done done) {
  std::string failure =
      "Cannot run \"" + row.name + "\" (" + row.application + ") on " + path + ": ";
  std::vector<std::string> arguments;
  try {
    arguments = CommandArguments(row, path);
  } catch (const UserError& error) {
    // A UserError from building the arguments is reported like a failed start, and nothing is
    // started.
    return done(failure + error.what());
  }
  RunCommandLineThen(row.application, arguments,
                     [failure = std::move(failure), done = std::move(done)](std::string reason) {
                       // An empty reason means success and must stay empty, so the prefix is added
                       // only to a real one.
                       done(reason.empty() ? std::string() : failure + reason);
                     });
}

}  // namespace hopp
