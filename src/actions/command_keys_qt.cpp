/*
 * Turns a command row's shortcut text into Qt key sequences. ParseCommandShortcut reads the text,
 * QtKey maps the key it names, and the modifier flags are joined to that key; text that does not
 * parse gives an empty list.
 */
#include "actions/command_keys_qt.h"

#include "actions/command_shortcut.h"

namespace hopp {
namespace {

// Letters, digits and function keys are computed from Qt's consecutive key codes, so `index`
// counts from 0 for letters and digits but from 1 for function keys: 2 gives C or 2, and 5 gives
// F5.
Qt::Key QtKey(const CommandShortcut& s) {
  switch (s.key) {
    case ShortcutKey::Letter:
      return static_cast<Qt::Key>(Qt::Key_A + s.index);
    case ShortcutKey::Digit:
      return static_cast<Qt::Key>(Qt::Key_0 + s.index);
    case ShortcutKey::Function:
      return static_cast<Qt::Key>(Qt::Key_F1 + s.index - 1);
    case ShortcutKey::BkSp:
      return Qt::Key_Backspace;
    case ShortcutKey::Tab:
      return Qt::Key_Tab;
    case ShortcutKey::Esc:
      return Qt::Key_Escape;
    case ShortcutKey::Enter:
      return Qt::Key_Return;
    case ShortcutKey::Space:
      return Qt::Key_Space;
    case ShortcutKey::PgUp:
      return Qt::Key_PageUp;
    case ShortcutKey::PgDn:
      return Qt::Key_PageDown;
    case ShortcutKey::End:
      return Qt::Key_End;
    case ShortcutKey::Home:
      return Qt::Key_Home;
    case ShortcutKey::Left:
      return Qt::Key_Left;
    case ShortcutKey::Up:
      return Qt::Key_Up;
    case ShortcutKey::Right:
      return Qt::Key_Right;
    case ShortcutKey::Down:
      return Qt::Key_Down;
    case ShortcutKey::Ins:
      return Qt::Key_Insert;
    case ShortcutKey::Del:
      return Qt::Key_Delete;
  }
  return Qt::Key_unknown;
}

}  // namespace

QList<QKeySequence> CommandKeySequences(std::string_view shortcutText) {
  const std::optional<CommandShortcut> shortcut = ParseCommandShortcut(shortcutText);
  if (!shortcut) return {};
  Qt::KeyboardModifiers modifiers;
  if (shortcut->shift) modifiers |= Qt::ShiftModifier;
  if (shortcut->ctrl) modifiers |= Qt::ControlModifier;
  if (shortcut->alt) modifiers |= Qt::AltModifier;
  QList<QKeySequence> sequences = {QKeySequence(QKeyCombination(modifiers, QtKey(*shortcut)))};
  // Qt has separate codes for the two Enter keys. Return stays first in the list, the one
  // CommandMenu shows.
  if (shortcut->key == ShortcutKey::Enter)
    sequences.push_back(QKeySequence(QKeyCombination(modifiers, Qt::Key_Enter)));
  return sequences;
}

}  // namespace hopp
