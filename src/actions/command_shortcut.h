#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// The keys a command row's shortcut may name.
enum class ShortcutKey {
  Letter,    // A to Z: `index` 0 to 25
  Digit,     // 0 to 9: `index` 0 to 9
  Function,  // F1 to F24: `index` 1 to 24
  BkSp,
  Tab,
  Esc,
  Enter,
  Space,
  PgUp,
  PgDn,
  End,
  Home,
  Left,
  Up,
  Right,
  Down,
  Ins,
  Del,
};

struct CommandShortcut {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  ShortcutKey key = ShortcutKey::Letter;
  int index = 0;
  bool operator==(const CommandShortcut&) const = default;
};

// A shortcut text such as "Ctrl+Alt+E": the prefixes "Shift+", "Ctrl+" (or "^") and "Alt+" in
// any order and letter case, then one key name in any letter case. nullopt for the empty text
// and for anything else.
std::optional<CommandShortcut> ParseCommandShortcut(std::string_view text);

// The 108 names the editor's shortcut list offers, in their order.
const std::vector<std::string>& CommandShortcutChoices();

}  // namespace hopp
