/*
 * Exercises the handover from a second start to the copy that already holds the instance: how long
 * the caller waits, which message form it picks, and what exit status and error text it ends with.
 * Both sides live in one process. A test claims a location in its own temporary tree with
 * TryClaim, usually installs handlers with Start, then calls HandOverAndEnd as the second start
 * would. The server object stands for the running copy, so destroying it is how a test ends that
 * copy.
 */
#include "app/instance_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/switches.h"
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
  for (const Case& c : cases) {
    // One rebuild switch anywhere in the list is enough for the long wait, as "--toggle" with "/r"
    // shows, but "x/r" does not count because the argument must begin with the slash. Even the
    // short wait has a floor of 10 seconds.
    const HandoverWait wait = HandoverWaitFor(ParseStartArguments(c.args));
    EXPECT_EQ(wait.answerWithin >= 5min, c.longWait) << testing::PrintToString(c.args);
    EXPECT_GE(wait.answerWithin, 10s);
  }
}

TEST(InstanceStartTest, HungFirstCopyIsReportedWithAFailingStatus) {
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  // Claimed but never started: the instance is held, yet no handler exists to reply, so the caller
  // runs into its 200 ms limit.
  const std::unique_ptr<InstanceServer> hung = InstanceServer::TryClaim(location);
  std::ostringstream errors;
  EXPECT_EQ(HandOverAndEnd(location, "/usr/bin/hopp", {{}, {}, {"/s"}}, errors,
                           HandoverWait{.answerWithin = 200ms}),
            1);
  EXPECT_NE(errors.str().find("did not answer"), std::string::npos) << errors.str();

  std::ostringstream none;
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
  // "--quit" must arrive as a start request. The text handler neither replies nor sets the flag,
  // so a quit sent as text would fail the check on asked below.
  first->Start([](std::string, HandoverReply) {}, {},
               [&](StartRequest request, HandoverReply reply) {
                 EXPECT_EQ(request.arguments, std::vector<std::string>{"--quit"});
                 reply.Done();
                 asked = true;
               });
  auto quitting = std::async(std::launch::async, [&] {
    std::ostringstream errors;
    return HandOverAndEnd(location, "/usr/bin/hopp", {{}, {}, {"--quit"}}, errors);
  });
  for (int i = 0; i < 500 && !asked; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(asked);
  // The reply was already given before asked became true, so a caller still waiting here is
  // waiting for the instance to be released, not for an answer.
  EXPECT_EQ(quitting.wait_for(300ms), std::future_status::timeout)
      << "returned while the first copy still held the instance";
  // This has to come before get(), which would otherwise block on a caller that is itself waiting
  // for this release.
  first.reset();  // the copy ends: lock released
  EXPECT_EQ(quitting.get(), 0);
  EXPECT_NE(InstanceServer::TryClaim(location), nullptr);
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
        // Recorded before Done, so the entry is in place by the time the caller returns and the
        // entries keep the order of the cases.
        received.push_back("text " + text);
        reply.Done();
      },
      {},
      [&](StartRequest request, HandoverReply reply) {
        const std::lock_guard lock(mutex);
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
    // The first word of the expected record doubles as the expected choice of message form.
    EXPECT_EQ(NeedsStartRequest(c.request), c.expected.starts_with("request"));
  }
  const std::lock_guard lock(mutex);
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
