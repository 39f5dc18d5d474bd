#include "actions/open_shell_qt.h"

#include <sys/stat.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "actions/open_desktop_exec.h"
#include "actions/process_start_qt.h"
#include "actions/watched_process.h"
#include "shell/desktop_entry.h"
#include "shell/shortcut.h"

namespace hopp {
namespace {

// How long the default handler, or a program opened itself, may take to say that it cannot
// open something. Nobody waits for it, so a slow handler (a network share waking up, a viewer that
// checks the file first) still gets to report its failure.
constexpr std::chrono::milliseconds kOpenerPatience{5000};

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Failure(const std::string& file, const std::string& reason) {
  return "Cannot open " + file + ": " + reason;
}

// What opening needs: nothing more (done, maybe with a failure), or a command to run and
// watch: the default handler, or the program itself.
struct OpenPlan {
  std::string failure;
  std::vector<std::string> opener;  // xdg-open and its one argument, or a program's command
  std::string shown;                // the path the messages name
  bool program = false;             // the opener is the program itself, not xdg-open
  std::string folder;               // where the program starts; empty: here
};

OpenPlan Done(std::string failure) {
  return {std::move(failure), {}, {}, false, {}};
}

OpenPlan RunProgram(std::vector<std::string> argv, const std::string& shown,
                    std::string folder = {}) {
  return {{}, std::move(argv), shown, true, std::move(folder)};
}

OpenPlan OpenWithDefaultHandler(const std::string& target, const std::string& shown) {
  const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
  if (xdgOpen.isEmpty()) {
    return Done(Failure(shown,
                        "xdg-open, which opens files with their default program, is not "
                        "installed (package xdg-utils)"));
  }
  return {{}, {xdgOpen.toStdString(), target}, shown, false, {}};
}

// The opener's verdict: it opened when it ended well or still runs (in a desktop without a
// launcher of its own, xdg-open runs the program itself until it ends).
std::string OpenerFailure(const WatchedOutcome& outcome, const std::string& shown) {
  switch (outcome.kind) {
    case WatchedOutcome::Kind::StillRunning:
      return {};
    case WatchedOutcome::Kind::NotStarted:
      return Failure(shown, outcome.reason);
    case WatchedOutcome::Kind::Ended:
      break;
  }
  if (outcome.exitCode == 0) return {};
  // xdg-open's own last word, even where a helper it tried left text on the same line.
  const size_t own = outcome.errorOutput.rfind("xdg-open: ");
  const std::string said = LastErrorLine(
      own == std::string::npos ? outcome.errorOutput : outcome.errorOutput.substr(own));
  if (!said.empty()) return Failure(shown, said);
  return Failure(shown, "its default application could not open it (xdg-open ended with status " +
                            std::to_string(outcome.exitCode) + ")");
}

std::string ProgramFailure(const WatchedOutcome& outcome, const std::string& shown) {
  const std::string reason = ProgramFailureReason(outcome);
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

// Why the program of a command line cannot start, before trying: it must exist and be
// executable, by its path or in PATH.
std::string MissingProgram(const std::vector<std::string>& argv) {
  const std::string& program = argv.front();
  if (program.find('/') != std::string::npos) {
    if (access(program.c_str(), X_OK) == 0) return {};
    return "its program " + program + " cannot be run: " + std::strerror(errno);
  }
  if (!QStandardPaths::findExecutable(Local(program)).isEmpty()) return {};
  return "its program \"" + program + "\" is not installed (it is not in PATH)";
}

OpenPlan LaunchApplication(const DesktopEntry& entry, const std::string& path,
                           const std::vector<std::string>& files) {
  const auto commands = DesktopExecCommands(entry, path, files);
  if (!commands) return Done(Failure(path, DesktopExecProblem(entry)));
  if (std::string missing = MissingProgram(commands->front()); !missing.empty())
    return Done(Failure(path, missing));
  // One launch is watched; one per file (%f with several files) start and are not.
  if (commands->size() == 1)
    return RunProgram(InTerminalIfAsked(entry, commands->front()), path, EntryFolder(entry));
  const std::string reason = StartDesktopCommands(entry, *commands);
  return Done(reason.empty() ? std::string() : Failure(path, reason));
}

// The desktop entry's own way to open, or nullopt when it is to be opened as a document.
std::optional<OpenPlan> OpenDesktopEntry(const std::string& path,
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

OpenPlan PlanShellOpen(const std::vector<std::string>& files, const std::string& file) {
  if (file.empty()) return Done("Cannot open a file without a name.");
  std::string target = ResolveShortcut(file);
  if (target.front() != '/') target = QDir::current().absoluteFilePath(Local(target)).toStdString();
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) return Done(Failure(target, std::strerror(errno)));
  if (S_ISDIR(st.st_mode)) return OpenWithDefaultHandler(target, target);
  if (std::optional<OpenPlan> plan = OpenDesktopEntry(target, files)) return *plan;
  if (IsProgram(target, st)) {
    std::vector<std::string> argv = {target};
    argv.insert(argv.end(), files.begin(), files.end());
    return RunProgram(std::move(argv), target);
  }
  return OpenWithDefaultHandler(target, target);
}

// The parameter as the files of ShellOpenWithFilesThen: only when it names something that exists.
std::vector<std::string> ParameterFiles(const std::string& parameter) {
  struct stat st {};
  if (parameter.empty() || stat(parameter.c_str(), &st) != 0) return {};
  return {parameter};
}

}  // namespace

void ShellOpenWithFilesThen(const std::vector<std::string>& files, const std::string& file,
                            std::function<void(std::string failure)> done) {
  OpenPlan plan = PlanShellOpen(files, file);
  if (plan.opener.empty()) {
    done(std::move(plan.failure));
    return;
  }
  StartWatched(
      plan.opener, kOpenerPatience,
      [done = std::move(done), shown = plan.shown, program = plan.program](WatchedOutcome o) {
        std::string failure = program ? ProgramFailure(o, shown) : OpenerFailure(o, shown);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, failure] { done(failure); }, Qt::QueuedConnection);
      },
      plan.folder);
}

void ShellOpenThen(const std::string& parameter, const std::string& file,
                   std::function<void(std::string failure)> done) {
  ShellOpenWithFilesThen(ParameterFiles(parameter), file, std::move(done));
}

}  // namespace hopp
