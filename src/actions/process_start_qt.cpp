/*
 * Starts programs from argument vectors, either detached or watched for five seconds, and prepares
 * a desktop entry's command lines for that. StartDesktopCommands passes each command through
 * InTerminalIfAsked and hands it, with EntryFolder's result, to StartDetached. StartProgramThen
 * goes through StartWatched instead and delivers its reason later by callback. In both ways an
 * empty reason means success.
 */
#include "actions/process_start_qt.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "actions/watched_process.h"
#include "shell/file_head.h"

namespace hopp {
namespace {

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

std::string StartDetached(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty()) return "there is no program to start";
  QStringList arguments;
  for (const std::string& arg : argv) {
    // Qt hands arguments over as QStrings: bytes that do not survive that would name another
    // file.
    if (Local(arg).toLocal8Bit().toStdString() != arg) {
      return "the name " + arg + " is not valid in the system's encoding";
    }
    // Compared by address, not by text, so an argument equal to the program's name is kept: {"a",
    // "a"} starts a with one argument "a".
    if (&arg != &argv.front()) arguments.push_back(Local(arg));
  }
  QProcess process;
  process.setProgram(Local(argv.front()));
  process.setArguments(arguments);
  if (!folder.empty()) process.setWorkingDirectory(Local(folder));
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return {};
  const std::string reason = process.errorString().toStdString();
  // An empty text would read as success, so a failure without a message gets one here.
  return reason.empty() ? "the program could not be started" : reason;
}

void StartProgramThen(const std::vector<std::string>& argv, const std::string& folder,
                      std::function<void(std::string reason)> done) {
  StartWatched(
      argv, std::chrono::milliseconds(5000),
      [done = std::move(done)](WatchedOutcome outcome) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done, reason = ProgramFailureReason(outcome)] { done(reason); }, Qt::QueuedConnection);
      },
      folder);
}

std::vector<std::string> InTerminalIfAsked(const DesktopEntry& entry,
                                           std::vector<std::string> argv) {
  if (!entry.terminal) return argv;
  const QString terminal = QStandardPaths::findExecutable("x-terminal-emulator");
  // With a terminal found, {"vim", "x"} becomes {terminal, "-e", "vim", "x"}; with none, the
  // command starts without one.
  if (!terminal.isEmpty()) argv.insert(argv.begin(), {terminal.toStdString(), "-e"});
  return argv;
}

std::string EntryFolder(const DesktopEntry& entry) {
  const auto folder = entry.keys.find("Path");
  return folder == entry.keys.end() ? std::string() : folder->second;
}

std::string StartDesktopCommands(const DesktopEntry& entry,
                                 const std::vector<std::vector<std::string>>& commands) {
  // The first failure ends the loop: if the second of three commands fails, the first stays
  // started and the third is not tried.
  for (const std::vector<std::string>& argv : commands) {
    const std::string reason = StartDetached(InTerminalIfAsked(entry, argv), EntryFolder(entry));
    if (!reason.empty()) return reason;
  }
  return {};
}

bool IsProgram(const std::string& path, const struct stat& st) {
  return S_ISREG(st.st_mode) && IsProgramFile(path);
}

}  // namespace hopp
