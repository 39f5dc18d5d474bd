#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace hopp {

// How a watched program fared within its patience.
struct WatchedOutcome {
  enum class Kind {
    Ended,         // it ended: exitCode and errorOutput tell how
    StillRunning,  // it was still running when the patience ran out (it runs on)
    NotStarted,    // it could not be started: reason
  };
  Kind kind = Kind::NotStarted;
  int exitCode = 0;         // the exit status, or 128 + the signal that ended it
  std::string errorOutput;  // what it wrote to standard error (the first 64 KB)
  std::string reason;
};

// Starts argv[0] (looked up in PATH when it holds no "/") with the other elements as its
// arguments, without a shell, in a session of its own, standard input and output on
// /dev/null and standard error kept; waits on a worker thread for at most `patience` and
// calls `done` there, once. The program is reaped whenever it ends, so none is left behind
// as a zombie.
// It starts in `folder` when one is given.
void StartWatched(const std::vector<std::string>& argv, std::chrono::milliseconds patience,
                  std::function<void(WatchedOutcome)> done, const std::string& folder = {});

// Why a program started to open something did not: it could not start, or it ended within its
// patience with a failing status (its last error line, else the status). Empty when it ended
// well or still runs.
std::string ProgramFailureReason(const WatchedOutcome& outcome);

// The line to show of a program's error output: its last non-empty line, at most 300 bytes.
std::string LastErrorLine(const std::string& errorOutput);

}  // namespace hopp
