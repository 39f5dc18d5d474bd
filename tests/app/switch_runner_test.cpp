/*
 * Checks when switch actions reach the window if some of them start a rebuild. RunSwitchActions
 * hands the window a callback with each rebuild and continues with the next action once it is
 * called; the answer follows the last action. RecordingWindow holds these callbacks back until
 * EndRebuilds, so a test can inspect the log in between.
 */
#include "app/switch_runner.h"

#include <gtest/gtest.h>

#include <string>

namespace hopp {
namespace {

using Kind = SwitchAction::Kind;

// Stands in for the window: records what it is asked to do; rebuilds end when the test says.
class RecordingWindow : public SwitchTarget {
 public:
  void Execute(const SwitchAction& action) override {
    // Indexed by the numeric value of the kind, so the names must stand in the order of the
    // enumerators.
    static const char* const kNames[] = {"show", "dont hide", "search ", "all", "", "collapse"};
    std::string entry = kNames[static_cast<int>(action.kind)];
    if (action.kind == Kind::Search) entry += action.searchText.value_or("<box>");
    log.push_back(entry);
  }
  void Rebuild(std::function<void()> ended) override {
    log.push_back("rebuild");
    running.push_back(std::move(ended));
  }
  void EndRebuilds() {
    // A callback may start the next rebuild, which appends to running. Moving the list out first
    // keeps the loop valid and leaves the new rebuild for the next call.
    auto ending = std::move(running);
    running.clear();
    for (auto& ended : ending) ended();
  }
  std::vector<std::string> log;
  std::vector<std::function<void()>> running;
};

TEST(SwitchesRunTest, ActionsAfterARebuildWaitForItsEnd) {
  RecordingWindow window;
  int answers = 0;
  RunSwitchActions(
      ParseSwitches("/usr/bin/hopp\r\n/r\r\n/sword\r\n/r\r\n/m\r\n", SwitchSource::HandedOver),
      window, [&] { ++answers; });
  EXPECT_EQ(window.log, (std::vector<std::string>{"show", "rebuild"}));
  EXPECT_EQ(answers, 0) << "the sender waits while the rebuild runs";
  window.EndRebuilds();
  EXPECT_EQ(window.log, (std::vector<std::string>{"show", "rebuild", "search word", "rebuild"}));
  EXPECT_EQ(answers, 0);
  window.EndRebuilds();
  EXPECT_EQ(window.log.back(), "collapse");
  EXPECT_EQ(answers, 1);
  // Nothing is pending any more; the answer must not be given twice.
  window.EndRebuilds();
  EXPECT_EQ(answers, 1);
}

TEST(SwitchesRunTest, WithoutRebuildsTheAnswerComesAtOnce) {
  RecordingWindow window;
  int answers = 0;
  RunSwitchActions({}, window, [&] { ++answers; });
  EXPECT_EQ(answers, 1);
  RunSwitchActions(ParseSwitches("/s\r\n/n\r\n", SwitchSource::FirstStart), window, nullptr);
  EXPECT_EQ(window.log, (std::vector<std::string>{"search <box>", "all"}));
}

}  // namespace
}  // namespace hopp
