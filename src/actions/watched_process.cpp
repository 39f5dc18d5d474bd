/*
 * Starts a program, watches it for a limited time and turns the way it fared into a message.
 * StartWatched spawns it and leaves the waiting to a detached thread, which gives the outcome
 * either at the program's end or when the patience runs out. ProgramFailureReason then reduces
 * that outcome to one line, preferring the program's own words to its status. The error file is
 * shared with the thread so that it stays open until the output has been read.
 */
#include "actions/watched_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "base/unique_fd.h"

extern char** environ;

namespace hopp {
namespace {

// Limits what is read back, not what the program may write.
constexpr size_t kMaxErrorOutput = 64 * 1024;

// Standard error goes to an unlinked file, not a pipe: a program the opener starts inherits
// it, and must never block on a full pipe nor die of a closed one.
UniqueFd ErrorOutputFile() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  for (const char* folder : {runtime, "/tmp"}) {
    if (folder == nullptr || *folder == '\0') continue;
    // Not every file system supports O_TMPFILE; a failure here moves on to the next folder. The
    // close-on-exec flag keeps this descriptor out of the program, which gets only the copy made
    // as descriptor 2.
    UniqueFd fd(open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd) return fd;
  }
  return {};
}

std::string ReadBack(const UniqueFd& fd) {
  std::string text(kMaxErrorOutput, '\0');
  // The program's descriptor shares its file offset with this one. pread at 0 reads from the start
  // without moving that offset, so anything still writing is not disturbed.
  const ssize_t n = fd ? pread(fd.Get(), text.data(), text.size(), 0) : -1;
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

// Follows the shell's convention for signals: a program ended by signal 9 gives 137.
int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for `pid` up to `patience`; true with `status` when it ended.
bool WaitAtMost(pid_t pid, std::chrono::milliseconds patience, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    // Asked before the deadline is looked at, so even a patience of zero notices a program that
    // has already ended.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {  // reaped elsewhere (SIGCHLD ignored): its status is lost
      status = 0;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    // The pauses run 2, 4, 8, 16, 32 and then 50 ms: a quick end is noticed quickly, a long wait
    // costs little, and the deadline is overrun by about one pause at most.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder, int errorFd,
            int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Without an error file the program keeps the standard error it inherits from this process.
  if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Its own session, so that a signal to our process group does not end what it opened, and
  // default signal handling whatever this program changed.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must stay unchanged until the spawn call has
  // returned.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp returns its error number instead of setting errno, so it is handed to the caller
  // through the parameter.
  error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

}  // namespace

// When nothing could be started, done runs on the calling thread before this returns; otherwise it
// runs on the worker thread. Callers must cope with both.
void StartWatched(const std::vector<std::string>& argv, std::chrono::milliseconds patience,
                  std::function<void(WatchedOutcome)> done, const std::string& folder) {
  WatchedOutcome outcome;
  if (argv.empty() || argv.front().empty()) {
    outcome.reason = "there is no program to start";
    done(std::move(outcome));
    return;
  }
  auto errorFile = std::make_shared<UniqueFd>(ErrorOutputFile());
  int error = 0;
  const pid_t pid = Spawn(argv, folder, errorFile->Get(), error);
  if (pid < 0) {
    outcome.reason = error == ENOENT ? argv.front() + " is not installed" : std::strerror(error);
    done(std::move(outcome));
    return;
  }
  std::thread([pid, patience, errorFile, done = std::move(done)] {
    WatchedOutcome outcome;
    int status = 0;
    if (!WaitAtMost(pid, patience, status)) {
      outcome.kind = WatchedOutcome::Kind::StillRunning;
      done(std::move(outcome));
      // The outcome has already been given. This wait only reaps the program, and it keeps the
      // thread alive until the program ends.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    outcome.kind = WatchedOutcome::Kind::Ended;
    outcome.exitCode = ExitCode(status);
    outcome.errorOutput = ReadBack(*errorFile);
    done(std::move(outcome));
  }).detach();
}

std::string ProgramFailureReason(const WatchedOutcome& outcome) {
  switch (outcome.kind) {
    case WatchedOutcome::Kind::StillRunning:
      return {};
    case WatchedOutcome::Kind::NotStarted:
      return outcome.reason;
    case WatchedOutcome::Kind::Ended:
      break;
  }
  if (outcome.exitCode == 0) return {};
  const std::string said = LastErrorLine(outcome.errorOutput);
  if (!said.empty()) return said;
  return "its program ended at once with status " + std::to_string(outcome.exitCode);
}

// Trailing blanks and line ends are skipped first, so "warn\nno display\n" gives "no display".
// Output of nothing but blanks gives an empty string, and the caller falls back to the status.
std::string LastErrorLine(const std::string& errorOutput) {
  size_t end = errorOutput.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  const size_t start = errorOutput.find_last_of("\r\n", end);
  std::string line = errorOutput.substr(start == std::string::npos ? 0 : start + 1,
                                        end + 1 - (start == std::string::npos ? 0 : start + 1));
  if (line.size() > 300) {
    // Steps back over UTF-8 continuation bytes so that no character is split: a three-byte
    // character starting at byte 299 is dropped whole and 299 bytes remain before the dots.
    size_t cut = 300;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line = line.substr(0, cut) + "...";
  }
  return line;
}

}  // namespace hopp
