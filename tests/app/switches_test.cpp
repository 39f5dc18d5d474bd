#include "app/switches.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

using Kind = SwitchAction::Kind;

const SwitchAction kShow{Kind::Show, std::nullopt};
SwitchAction Search(std::optional<std::string> text = std::nullopt) {
  return {Kind::Search, std::move(text)};
}

TEST(SwitchesTest, EachLineGoesThroughTheTable) {
  struct Case {
    const char* line;
    std::vector<SwitchAction> expected;
  };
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
  EXPECT_EQ(ParseSwitches("/r\r\n/sword\rplain\n/m\r\n\r\n", SwitchSource::FirstStart),
            (std::vector<SwitchAction>{
                {Kind::Rebuild, std::nullopt}, Search("word"), kShow, {Kind::Collapse, {}}}));
}

TEST(SwitchesTest, HandedOverProgramPathLineOnlyShowsTheWindow) {
  for (const char* path :
       {"/snap/bin/hopp", "/media/usb/hopp", "/afs/hopp", "/r", "hopp", "", "/usr/bin/hopp"}) {
    EXPECT_EQ(ParseSwitches(HandoverText(path, {}), SwitchSource::HandedOver),
              std::vector<SwitchAction>{kShow})
        << path;
  }
  EXPECT_EQ(
      ParseSwitches(HandoverText("/snap/bin/hopp", {"/s", "report"}), SwitchSource::HandedOver),
      (std::vector<SwitchAction>{kShow, Search(), kShow}));
  EXPECT_EQ(ParseSwitches("", SwitchSource::HandedOver), std::vector<SwitchAction>{});
}

TEST(SwitchesTest, HandoverTextEndsEveryElementWithCrLf) {
  EXPECT_EQ(HandoverText("/usr/bin/hopp", {"/sreport", "two words"}),
            "/usr/bin/hopp\r\n/sreport\r\ntwo words\r\n");
}

TEST(SwitchesTest, FirstStartTextLeavesOutExactRebuildSwitches) {
  EXPECT_EQ(FirstStartSwitchText({"/r", "/sreport", "/r", "/rx"}), "/sreport\r\n/rx\r\n");
  EXPECT_EQ(FirstStartSwitchText({"/r"}), "");
  EXPECT_EQ(FirstStartSwitchText({}), "");
  const char* argv[] = {"/usr/bin/hopp", "/a", "/r"};
  EXPECT_EQ(FirstStartSwitchText(CommandLineArguments(3, argv)), "/a\r\n");
  EXPECT_EQ(ParseSwitches(FirstStartSwitchText({"/r"}), SwitchSource::FirstStart),
            std::vector<SwitchAction>{});
}

}  // namespace
}  // namespace hopp
