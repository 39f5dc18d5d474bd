/*
 * Runs real commands through StartWatched and checks how each one is reported: ended with a
 * status, still running when the patience ran out, or never started. A helper turns the callback
 * into a plain return value. The last test covers picking the line of error output that is worth
 * showing.
 */
#include "actions/watched_process.h"

#include <gtest/gtest.h>

#include <future>

namespace hopp {
namespace {

using namespace std::chrono_literals;
using Kind = WatchedOutcome::Kind;

// The callback refers to the local promise, which is sound because get() blocks until the callback
// has delivered. The outcome must therefore come from another thread or before StartWatched
// returns; otherwise this waits forever.
WatchedOutcome Watch(const std::vector<std::string>& argv, std::chrono::milliseconds patience) {
  std::promise<WatchedOutcome> promise;
  std::future<WatchedOutcome> outcome = promise.get_future();
  StartWatched(argv, patience, [&promise](WatchedOutcome o) { promise.set_value(std::move(o)); });
  return outcome.get();
}

TEST(StartWatched, ReportsHowTheProgramFared) {
  // A program ended by a signal reports 128 plus its number, so SIGTERM gives 143. The "read x"
  // case gets an empty line because its input is already at its end.
  struct Case {
    std::vector<std::string> argv;
    Kind kind;
    int exitCode;
    const char* said;  // in the error output, or in the reason when it did not start
  } cases[] = {
      {{"true"}, Kind::Ended, 0, ""},
      {{"sh", "-c", "echo 'first' >&2; echo 'it failed' >&2; exit 3"}, Kind::Ended, 3, "it failed"},
      {{"sh", "-c", "kill -TERM $$"}, Kind::Ended, 128 + 15, ""},
      {{"sh", "-c", "read x; echo \"read [$x]\" >&2; exit 1"}, Kind::Ended, 1, "read []"},
      {{"sleep", "5"}, Kind::StillRunning, 0, ""},
      {{"hopp-no-such-program"}, Kind::NotStarted, 0, "hopp-no-such-program is not installed"},
      {{""}, Kind::NotStarted, 0, "no program"},
  };
  for (const auto& c : cases) {
    // The sleeping program gets 100 ms, far less than its five seconds; the others get ample time
    // to end.
    const WatchedOutcome o = Watch(c.argv, c.kind == Kind::StillRunning ? 100ms : 5000ms);
    EXPECT_EQ(o.kind, c.kind) << c.argv.back();
    EXPECT_EQ(o.exitCode, c.exitCode) << c.argv.back();
    const std::string& text = o.kind == Kind::NotStarted ? o.reason : o.errorOutput;
    EXPECT_NE(text.find(c.said), std::string::npos) << c.argv.back() << ": " << text;
  }
}

TEST(LastErrorLine, TheLastNonEmptyLineCutToAWholeCharacter) {
  EXPECT_EQ(LastErrorLine("noise\nxdg-open: no method available\n\n"),
            "xdg-open: no method available");
  EXPECT_EQ(LastErrorLine("one line"), "one line");
  EXPECT_EQ(LastErrorLine(" \n\r\n"), "");
  // 299 letters and two characters of three bytes each make 305 bytes. The expected text drops
  // both characters instead of keeping a part of the first.
  const std::string longLine = std::string(299, 'a') + "日本";
  EXPECT_EQ(LastErrorLine(longLine), std::string(299, 'a') + "...");
}

}  // namespace
}  // namespace hopp
