/*
 * Checks how the program's arguments become the slash switches that the switch table reads, and
 * which arguments are answered with text instead. Long options and existing paths are translated
 * first; the result is joined into the first start's switch text and parsed into actions.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/switches.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

TEST(CommandLineTest, LongOptionsAndExistingPathsBecomeTheirSwitches) {
  test::TempTree tree;
  const std::string srv = tree.MakeDir("srv");
  const std::string file = tree.WriteFile("docs/annual report.txt");
  const std::string newline = tree.WriteFile("odd\r\nname");
  // An existing path becomes a search for its name alone, with a trailing slash ignored. What is
  // neither a known option nor such a path passes unchanged, so "--searching" is not taken for
  // "--search".
  const struct {
    std::string arg;
    std::string expected;
  } cases[] = {
      {"--search", "/s"},
      {"--search=report 2023", "/sreport 2023"},
      {"--search=", "/s"},
      {"--list-all", "/n"},
      {"--rebuild", "/r"},
      {"--mini", "/m"},
      {"--stay", "/a"},
      {srv, "/ssrv"},
      {srv + "/", "/ssrv"},
      {file, "/sannual report.txt"},
      {newline, "/sodd  name"},                      // a name cannot end the line and start another
      {tree.Path("missing"), tree.Path("missing")},  // not an existing path: the table reads it
      {"/sreport", "/sreport"},
      {"/", "/"},
      {"--searching", "--searching"},
      {"words", "words"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AsSwitchArguments({c.arg}), std::vector<std::string>{c.expected}) << c.arg;
}

TEST(CommandLineTest, TranslatedArgumentsReachTheSwitchTable) {
  test::TempTree tree;
  const std::string srv = tree.MakeDir("srv");
  const char* argv[] = {"hopp", "--rebuild", srv.c_str(), "--mini"};
  // The program name yields no action. The folder becomes "/ssrv", which parses as a search for
  // "srv", and "--mini" becomes "/m", which collapses.
  const std::vector<SwitchAction> actions =
      ParseSwitches(FirstStartSwitchText(CommandLineArguments(4, argv)), SwitchSource::FirstStart);
  ASSERT_EQ(actions.size(), 2u);  // the first start's own rebuild is dropped
  EXPECT_EQ(actions[0].kind, SwitchAction::Kind::Search);
  EXPECT_EQ(actions[0].searchText, "srv");
  EXPECT_EQ(actions[1].kind, SwitchAction::Kind::Collapse);
}

TEST(CommandLineTest, HelpAndVersionAreAnsweredWhereverTheyStand) {
  // None of these is an exact match for the help or version option, so there is no answer and the
  // start goes on.
  EXPECT_FALSE(InformationAnswer({"/s", "--searching", "-h"}));
  const auto help = InformationAnswer({"/r", "--help"});
  ASSERT_TRUE(help);
  // rfind with position 0 can match just at the beginning, so this tests for a prefix.
  EXPECT_EQ(help->rfind("Usage: hopp", 0), 0u);
  EXPECT_NE(help->find("--list-all"), std::string::npos);
  // With both options present, the version, which stands first here, is the answer.
  EXPECT_EQ(InformationAnswer({"--version", "--help"}), std::string("hopp " HOPP_VERSION "\n"));
}

}  // namespace
}  // namespace hopp
