#include "app/switches.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

using Kind = SwitchAction::Kind;

const SwitchAction kShow{Kind::Show, std::nullopt};
// No text is nullopt, which is not the same as an empty text: "/s" alone gives nullopt.
SwitchAction Search(std::optional<std::string> text = std::nullopt) {
  return {Kind::Search, std::move(text)};
}

TEST(SwitchesTest, EachLineGoesThroughTheTable) {
  struct Case {
    const char* line;
    std::vector<SwitchAction> expected;
  };
  // The character after the slash selects the action and, except for /s, the rest is ignored:
  // "/rebuild now" is a plain rebuild. A line without any slash shows the window if it has at
  // least two characters, so "a/b" and "x" both give nothing.
  const Case cases[] = {
      {"report", {kShow}},
      {"/sreport", {Search("report")}},
      {"/s", {Search()}},
      {"/s report", {Search(" report")}},
      {"/a", {{Kind::ShowDontHide, std::nullopt}}},
      {"/n", {{Kind::SearchAll, std::nullopt}}},
      {"/r", {{Kind::Rebuild, std::nullopt}}},
      {"/rebuild now", {{Kind::Rebuild, std::nullopt}}},
      {"/m", {{Kind::Collapse, std::nullopt}}},
      {"/S", {}},   // case-sensitive
      {" /s", {}},  // not trimmed
      {"/x", {}},
      {"a/b", {}},
      {"/", {}},  // at most one character
      {"x", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSwitches(c.line, SwitchSource::FirstStart), c.expected) << c.line;
  }
}

TEST(SwitchesTest, LinesAreCutAtCrLfCrOrLfAndKeepTheirOrder) {
  // CR LF counts as one break, and the empty line at the end gives no action.
  EXPECT_EQ(ParseSwitches("/r\r\n/sword\rplain\n/m\r\n\r\n", SwitchSource::FirstStart),
            (std::vector<SwitchAction>{
                {Kind::Rebuild, std::nullopt}, Search("word"), kShow, {Kind::Collapse, {}}}));
}

TEST(SwitchesTest, HandedOverProgramPathLineOnlyShowsTheWindow) {
  // Several of these paths begin like switches: /snap like /s, /media like /m, /afs like /a. Read
  // as ordinary lines they would start a search or collapse the window.
  for (const char* path :
       {"/snap/bin/hopp", "/media/usb/hopp", "/afs/hopp", "/r", "hopp", "", "/usr/bin/hopp"}) {
    EXPECT_EQ(ParseSwitches(HandoverText(path, {}), SwitchSource::HandedOver),
              std::vector<SwitchAction>{kShow})
        << path;
  }
  EXPECT_EQ(
      ParseSwitches(HandoverText("/snap/bin/hopp", {"/s", "report"}), SwitchSource::HandedOver),
      (std::vector<SwitchAction>{kShow, Search(), kShow}));
  // An empty text has no first line at all, whereas an empty path still gives a line and therefore
  // a show.
  EXPECT_EQ(ParseSwitches("", SwitchSource::HandedOver), std::vector<SwitchAction>{});
}

// A start request reads each argument as a kind-1 line would be read, and shows the window first
// as the program path line does, unless it quits or toggles.
TEST(SwitchesTest, StartArgumentsShowFirstUnlessTheyQuitOrToggle) {
  const SwitchAction quit{Kind::Quit, std::nullopt};
  const SwitchAction toggle{Kind::Toggle, std::nullopt};
  // Quit or toggle suppresses the leading show wherever it stands: in {"/sx", "--toggle"} it comes
  // second.
  const struct {
    std::vector<std::string> args;
    std::vector<SwitchAction> expected;
  } cases[] = {
      {{}, {kShow}},
      {{"/sreport", "/r"}, {kShow, Search("report"), {Kind::Rebuild, std::nullopt}}},
      {{"--quit"}, {quit}},
      {{"--toggle"}, {toggle}},
      {{"/sx", "--toggle"}, {Search("x"), toggle}},
      {{"--quit=now"}, {kShow, kShow}},            // not the option: a line without "/" shows
      {{"/sa\nbc"}, {kShow, Search("a"), kShow}},  // cut into lines as a kind-1 text is
      {{"/sa\r\n/m"}, {kShow, Search("a"), {Kind::Collapse, std::nullopt}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseStartArguments(c.args), c.expected) << testing::PrintToString(c.args);
}

TEST(SwitchesTest, HandoverTextEndsEveryElementWithCrLf) {
  EXPECT_EQ(HandoverText("/usr/bin/hopp", {"/sreport", "two words"}),
            "/usr/bin/hopp\r\n/sreport\r\ntwo words\r\n");
}

TEST(SwitchesTest, FirstStartTextLeavesOutExactRebuildSwitches) {
  // Only the exact "/r" is dropped. "/rx" stays, although the parser would read it as a rebuild
  // too.
  EXPECT_EQ(FirstStartSwitchText({"/r", "/sreport", "/r", "/rx"}), "/sreport\r\n/rx\r\n");
  EXPECT_EQ(FirstStartSwitchText({"/r"}), "");
  EXPECT_EQ(FirstStartSwitchText({}), "");
  // The program name in argv[0] is not an argument, so only "/a" and "/r" are left to filter.
  const char* argv[] = {"/usr/bin/hopp", "/a", "/r"};
  EXPECT_EQ(FirstStartSwitchText(CommandLineArguments(3, argv)), "/a\r\n");
  EXPECT_EQ(ParseSwitches(FirstStartSwitchText({"/r"}), SwitchSource::FirstStart),
            std::vector<SwitchAction>{});
}

// The menu entry's "--show" brings the window during the first rebuild; a start at login (no
// arguments) and switches that do more than show wait for the index, as before.
TEST(SwitchesTest, OnlyAPlainShowComesBeforeTheFirstRebuild) {
  const struct {
    std::vector<std::string> args;
    bool atOnce;
  } cases[] = {
      {{"--show"}, true},       {{"--show", "/sreport"}, true},
      {{"/r", "--show"}, true}, {{}, false},
      {{"/r"}, false},          {{"/sreport", "--show"}, false},
      {{"/a"}, false},          {{"/m"}, false},
      {{"x"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstStartShowsAtOnce(c.args), c.atOnce) << testing::PrintToString(c.args);
}

}  // namespace
}  // namespace hopp
