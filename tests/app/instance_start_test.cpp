#include "app/instance_start.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/switches.h"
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
      {{"x/r"}, false},
  };
  for (const Case& c : cases) {
    const HandoverWait wait = HandoverWaitFor(HandoverText("/usr/bin/hopp", c.args));
    EXPECT_EQ(wait.answerWithin >= 5min, c.longWait) << testing::PrintToString(c.args);
    EXPECT_GE(wait.answerWithin, 10s);
  }
}

TEST(InstanceStartTest, HungFirstCopyIsReportedWithAFailingStatus) {
  test::TempTree tree;
  const InstanceLocation location = InstanceLocationIn(tree.root());
  const std::unique_ptr<InstanceServer> hung = InstanceServer::TryClaim(location);
  std::ostringstream errors;
  EXPECT_EQ(HandOverAndEnd(location, "/usr/bin/hopp\r\n/s\r\n", {.answerWithin = 200ms}, errors),
            1);
  EXPECT_NE(errors.str().find("did not answer"), std::string::npos) << errors.str();

  std::ostringstream none;
  const InstanceLocation nobody = InstanceLocationIn(tree.MakeDir("empty"));
  EXPECT_EQ(HandOverAndEnd(nobody, "/usr/bin/hopp\r\n", {.connectFor = 100ms}, none), 0);
  EXPECT_EQ(none.str(), "") << "no copy to take it: quiet, as when the first copy is ending";
}

}  // namespace
}  // namespace hopp
