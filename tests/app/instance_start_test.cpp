#include "app/instance_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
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
    const HandoverWait wait = HandoverWaitFor(ParseStartArguments(c.args));
    EXPECT_EQ(wait.answerWithin >= 5min, c.longWait) << testing::PrintToString(c.args);
    EXPECT_GE(wait.answerWithin, 10s);
  }
}

TEST(InstanceStartTest, HungFirstCopyIsReportedWithAFailingStatus) {
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  const std::unique_ptr<InstanceServer> hung = InstanceServer::TryClaim(location);
  std::ostringstream errors;
  EXPECT_EQ(HandOverAndEnd(location, {{}, {}, {"/s"}}, errors, HandoverWait{.answerWithin = 200ms}),
            1);
  EXPECT_NE(errors.str().find("did not answer"), std::string::npos) << errors.str();

  std::ostringstream none;
  const InstanceLocation nobody = InstanceLocationIn(tree.MakeDir("empty"));
  EXPECT_EQ(HandOverAndEnd(nobody, {}, none, HandoverWait{.connectFor = 100ms}), 0);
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
  auto quitting = std::async(std::launch::async, [&] {
    std::ostringstream errors;
    return HandOverAndEnd(location, {{}, {}, {"--quit"}}, errors);
  });
  for (int i = 0; i < 500 && !asked; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(asked);
  EXPECT_EQ(quitting.wait_for(300ms), std::future_status::timeout)
      << "returned while the first copy still held the instance";
  first.reset();  // the copy ends: lock released
  EXPECT_EQ(quitting.get(), 0);
  EXPECT_NE(InstanceServer::TryClaim(location), nullptr);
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
