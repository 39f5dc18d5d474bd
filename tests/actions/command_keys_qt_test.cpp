/*
 * Checks the key sequences made from shortcut texts, including texts that name no usable key.
 */
#include "actions/command_keys_qt.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

TEST(CommandKeySequences, ShortcutTextsBecomeTheirKeys) {
  // Modifier and key names match in either case, and "^" stands for Ctrl. Enter yields two
  // sequences because Qt tells the main Return key from the keypad's Enter. A missing key or an
  // unknown modifier gives an empty list.
  struct Case {
    const char* text;
    QList<QKeySequence> keys;
  } cases[] = {
      {"Ctrl+Alt+E", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)}},
      {"shift+^f12", {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12)}},
      {"F24", {QKeySequence(Qt::Key_F24)}},
      {"Ctrl+7", {QKeySequence(Qt::CTRL | Qt::Key_7)}},
      {"Shift+Alt+BkSp", {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace)}},
      {"Ctrl+Del", {QKeySequence(Qt::CTRL | Qt::Key_Delete)}},
      {"Ins", {QKeySequence(Qt::Key_Insert)}},
      {"PgUp", {QKeySequence(Qt::Key_PageUp)}},
      {"Esc", {QKeySequence(Qt::Key_Escape)}},
      {"Alt+Enter",
       {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)}},
      {"", {}},
      {"Ctrl+", {}},
      {"Hyper+A", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandKeySequences(c.text), c.keys) << c.text;
}

}  // namespace
}  // namespace hopp
