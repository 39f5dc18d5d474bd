/*
 * Parses shortcut texts into modifier flags, a kind of key and a number, and checks the list of
 * names offered for choosing. The last test ties both halves together: a name in the list that the
 * parser refused could be picked but would not work.
 */
#include "actions/command_shortcut.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

using K = ShortcutKey;

// Expected values stand in the order Shift, Ctrl, Alt, kind, number. Letters count from 0, so E is
// 4 and Z is 25, while digits and function keys carry their own number and named keys carry 0.
TEST(CommandShortcut, ParsesModifiersInAnyOrderAndCaseThenOneKey) {
  struct Case {
    const char* text;
    CommandShortcut expected;
  } cases[] = {
      {"Ctrl+E", {false, true, false, K::Letter, 4}},
      {"ctrl+alt+e", {false, true, true, K::Letter, 4}},
      {"ALT+CTRL+z", {false, true, true, K::Letter, 25}},
      {"^A", {false, true, false, K::Letter, 0}},
      {"Shift+^F12", {true, true, false, K::Function, 12}},
      {"Shift+Alt+BkSp", {true, false, true, K::BkSp, 0}},
      {"F24", {false, false, false, K::Function, 24}},
      {"f1", {false, false, false, K::Function, 1}},
      {"7", {false, false, false, K::Digit, 7}},
      {"Ctrl+pgdn", {false, true, false, K::PgDn, 0}},
      {"Del", {false, false, false, K::Del, 0}},
      {"Shift+Ins", {true, false, false, K::Ins, 0}},
      {"Space", {false, false, false, K::Space, 0}},
      {"Enter", {false, false, false, K::Enter, 0}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseCommandShortcut(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

// F0 and F25 lie just outside F1 to F24. A leading zero, a space, a second key or a modifier after
// the key also refuses the whole text.
TEST(CommandShortcut, AnythingElseIsNoShortcut) {
  for (const char* text : {"", "Ctrl+", "Ctrl", "Ctrl+F25", "F0", "F01", "Ctrl+AB", "Ctrl + A",
                           "Ctrl+Alt", "Meta+A", "Ctrl++", "Ctrl+ä", "A+Ctrl", "PageUp", " A"})
    EXPECT_FALSE(ParseCommandShortcut(text)) << text;
}

TEST(CommandShortcut, TheEditorOffersTheHundredAndEightNamesInOrderAndEachParses) {
  const std::vector<std::string>& names = CommandShortcutChoices();
  // 26 letters with Ctrl, 26 with Ctrl+Alt, four runs of 12 function keys and 8 editing keys make
  // 108, so the runs start at 0, 26, 52, 64, 76, 88 and 100.
  ASSERT_EQ(names.size(), 108u);
  EXPECT_EQ(names[0], "Ctrl+A");
  EXPECT_EQ(names[25], "Ctrl+Z");
  EXPECT_EQ(names[26], "Ctrl+Alt+A");
  EXPECT_EQ(names[52], "F1");
  EXPECT_EQ(names[64], "Ctrl+F1");
  EXPECT_EQ(names[76], "Shift+F1");
  EXPECT_EQ(names[88], "Shift+Ctrl+F1");
  EXPECT_EQ(names[99], "Shift+Ctrl+F12");
  EXPECT_EQ(names[100], "Ins");
  EXPECT_EQ(names[107], "Shift+Alt+BkSp");
  for (const std::string& name : names) EXPECT_TRUE(ParseCommandShortcut(name)) << name;
}

}  // namespace
}  // namespace hopp
