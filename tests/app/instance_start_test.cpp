/*
 * Runs the hand-over between a starting copy and the copy that already holds the instance, with
 * both ends inside one test process. A test claims an InstanceLocation in its own temporary tree,
 * gives the server handlers through Start, and then calls HandOverAndEnd as the second copy would.
 * The results checked are the exit status, the error text and what the handlers received. The
 * server object stands for the running copy, so how long its unique_ptr lives decides how long the
 * instance stays held. Waits that are meant to run out get limits of 100 or 200 ms, which keeps
 * the failure cases quick.
 */
#include "app/instance_start.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/switches.h"
#include "base/unique_fd.h"
#include "shell/xdg_test_env.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using namespace std::chrono_literals;

TEST(InstanceStartTest, OnlyARebuildWaitsLong) {
  struct Case {
    std::vector<std::string> args;
    bool longWait;
  } cases[] = {
      {{}, false},      {{"/sreport"}, false},       {{"/m", "/n"}, false},
      {{"/r"}, true},   {{"/sx", "/rebuild"}, true},  // "begins with /r" is a rebuild
      {{"x/r"}, false}, {{"--quit"}, false},         {{"--toggle", "/r"}, true},
  };
  // A rebuild counts wherever it stands in the parsed list: "/sx", "/rebuild" becomes show,
  // search, rebuild and gets at least 5 minutes. "x/r" is a line without a leading slash, so it
  // only shows the window and stays below that.
  for (const Case& c : cases) {
    const HandoverWait wait = HandoverWaitFor(ParseStartArguments(c.args));
    EXPECT_EQ(wait.answerWithin >= 5min, c.longWait) << testing::PrintToString(c.args);
    EXPECT_GE(wait.answerWithin, 10s);
  }
}

TEST(InstanceStartTest, HungFirstCopyIsReportedWithAFailingStatus) {
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  // Claimed but never started: the instance is held while no handler exists to answer, which is
  // what a hung copy looks like from outside.
  const std::unique_ptr<InstanceServer> hung = InstanceServer::TryClaim(location);
  std::ostringstream errors;
  EXPECT_EQ(HandOverAndEnd(location, "/usr/bin/hopp", {{}, {}, {"/s"}}, errors,
                           HandoverWait{.answerWithin = 200ms}),
            1);
  EXPECT_NE(errors.str().find("did not answer"), std::string::npos) << errors.str();

  std::ostringstream none;
  // A directory of its own, because the server above still holds the location in the tree's root.
  const InstanceLocation nobody = InstanceLocationIn(tree.MakeDir("empty"));
  EXPECT_EQ(HandOverAndEnd(nobody, "/usr/bin/hopp", {}, none, HandoverWait{.connectFor = 100ms}),
            0);
  EXPECT_EQ(none.str(), "") << "no copy to take it: quiet, as when the first copy is ending";
}

// "--quit" returns once the first copy has ended, so that a script can start it again at once.
TEST(InstanceStartTest, QuitWaitsUntilTheFirstCopyHasEnded) {
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location);
  std::atomic<bool> asked = false;
  first->Start([](std::string, HandoverReply) {}, {},
               [&](StartRequest request, HandoverReply reply) {
                 EXPECT_EQ(request.arguments, std::vector<std::string>{"--quit"});
                 reply.Done();
                 asked = true;
               });
  // The waiter looks at the lock again and again while the copy holds it: every look opens
  // the lock file, so a second opening proves that the first look did not end the wait.
  const UniqueFd opened(inotify_init1(IN_CLOEXEC));
  // The watch has to stand before the waiter starts, or its first look at the lock could go
  // uncounted.
  ASSERT_GE(inotify_add_watch(opened.Get(), location.lockPath.c_str(), IN_OPEN), 0);
  // The async policy gives the waiter its own thread. A deferred call would run only inside get(),
  // after the lock is released, and the loop below would see no openings.
  auto quitting = std::async(std::launch::async, [&] {
    std::ostringstream errors;
    return HandOverAndEnd(location, "/usr/bin/hopp", {{}, {}, {"--quit"}}, errors);
  });
  int openings = 0;
  // Ends at the second opening, or after 10 seconds without an event, so a waiter that stopped
  // looking fails the test instead of hanging it.
  for (pollfd ready{opened.Get(), POLLIN, 0}; openings < 2 && poll(&ready, 1, 10'000) == 1;) {
    alignas(inotify_event) char events[4096];
    const ssize_t got = read(opened.Get(), events, sizeof(events));
    // One read can return several events of varying size, so each step is the header plus that
    // event's len. A failed read gives -1 and skips the loop.
    for (ssize_t at = 0; at < got;) {
      ++openings;
      at += static_cast<ssize_t>(sizeof(inotify_event) +
                                 reinterpret_cast<const inotify_event*>(events + at)->len);
    }
  }
  EXPECT_TRUE(asked);
  ASSERT_GE(openings, 2) << "the waiter never looked at the lock twice";
  EXPECT_EQ(quitting.wait_for(0s), std::future_status::timeout)
      << "returned while the first copy still held the instance";
  first.reset();  // the copy ends: lock released
  EXPECT_EQ(quitting.get(), 0);
  EXPECT_NE(InstanceServer::TryClaim(location), nullptr);
}

// A copy that answers "--quit" but stays (hung in its save, or asking on screen) is a failure.
TEST(InstanceStartTest, QuitReportsACopyThatDoesNotEnd) {
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location);
  // The reply comes at once, but `first` lives to the end of the test, so only the endWithin limit
  // can end the wait.
  first->Start([](std::string, HandoverReply) {}, {},
               [](StartRequest, HandoverReply reply) { reply.Done(); });
  std::ostringstream errors;
  EXPECT_EQ(HandOverAndEnd(location, "/usr/bin/hopp", {{}, {}, {"--quit"}}, errors,
                           HandoverWait{.endWithin = 200ms}),
            1);
  EXPECT_NE(errors.str().find("has not ended"), std::string::npos) << errors.str();
}

// Plain switches keep to the kind-1 text; a start-up token or a long option without a switch
// needs the start request.
TEST(InstanceStartTest, OnlyTokensAndWindowCommandsNeedAStartRequest) {
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  std::unique_ptr<InstanceServer> first = InstanceServer::TryClaim(location);
  std::mutex mutex;
  std::vector<std::string> received;
  first->Start(
      [&](std::string text, HandoverReply reply) {
        const std::lock_guard lock(mutex);
        received.push_back("text " + text);
        reply.Done();
      },
      {},
      [&](StartRequest request, HandoverReply reply) {
        const std::lock_guard lock(mutex);
        // The prefix records which handler ran, and the bars keep an empty token apart from an
        // empty id: "wl-1" alone gives "request wl-1||".
        received.push_back("request " + request.activationToken + "|" + request.startupId + "|" +
                           testing::PrintToString(request.arguments));
        reply.Done();
      });
  const struct {
    StartRequest request;
    std::string expected;
  } cases[] = {
      {{"", "", {"/sreport", "/m"}}, "text /usr/bin/hopp\r\n/sreport\r\n/m\r\n"},
      {{}, "text /usr/bin/hopp\r\n"},
      {{"wl-1", "", {"/sx"}}, "request wl-1||{ \"/sx\" }"},
      {{"", "id_TIME9", {}}, "request |id_TIME9|{}"},
      {{"", "", {"--toggle"}}, "request ||{ \"--toggle\" }"},
  };
  for (const auto& c : cases) {
    std::ostringstream errors;
    EXPECT_EQ(HandOverAndEnd(location, "/usr/bin/hopp", c.request, errors), 0);
    EXPECT_EQ(NeedsStartRequest(c.request), c.expected.starts_with("request"));
  }
  const std::lock_guard lock(mutex);
  // Each hand-over must have reached its handler by the time the call returned. The size is
  // asserted first because the loop indexes cases by it.
  ASSERT_EQ(received.size(), std::size(cases));
  for (size_t i = 0; i < received.size(); ++i) EXPECT_EQ(received[i], cases[i].expected);
}

TEST(InstanceStartTest, QuitWithoutARunningCopyStartsNothing) {
  test::XdgTestEnvironment env;
  const char* argv[] = {"/usr/bin/hopp", "--quit"};
  std::ostringstream errors;
  const InstanceStart start = ClaimInstance(2, argv, errors);
  EXPECT_EQ(start.exitStatus, 0);
  EXPECT_EQ(start.server, nullptr) << "the instance is left for the next start";
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace hopp
