/*
 * Turns shortcut texts into key records and lists the names offered for choice.
 * ParseCommandShortcut strips modifier prefixes from the front until none fits, then what is left
 * must be one whole key name. The parser accepts more than the list offers, such as digits, F13 to
 * F24 and "Alt+F1".
 */
#include "actions/command_shortcut.h"

#include <array>
#include <cctype>

namespace hopp {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Shortens `text` only on a match, so a failed try leaves it whole for the next prefix.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size() || !EqualsIgnoringCase(text.substr(0, prefix.size()), prefix))
    return false;
  text.remove_prefix(prefix.size());
  return true;
}

struct NamedKey {
  std::string_view name;
  ShortcutKey key;
};

constexpr std::array<NamedKey, 15> kNamedKeys{{
    {"BkSp", ShortcutKey::BkSp},
    {"Tab", ShortcutKey::Tab},
    {"Esc", ShortcutKey::Esc},
    {"Enter", ShortcutKey::Enter},
    {"Space", ShortcutKey::Space},
    {"PgUp", ShortcutKey::PgUp},
    {"PgDn", ShortcutKey::PgDn},
    {"End", ShortcutKey::End},
    {"Home", ShortcutKey::Home},
    {"Left", ShortcutKey::Left},
    {"Up", ShortcutKey::Up},
    {"Right", ShortcutKey::Right},
    {"Down", ShortcutKey::Down},
    {"Ins", ShortcutKey::Ins},
    {"Del", ShortcutKey::Del},
}};

// "F1" to "F24", without leading zeros.
std::optional<int> FunctionKeyNumber(std::string_view name) {
  // The first digit may not be 0, which rules out both "F0" and "F01".
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f') || name[1] == '0')
    return std::nullopt;
  int number = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    // "F12" gives 1, then 1 * 10 + 2 = 12. With two digits at most, the number cannot overflow.
    number = number * 10 + (c - '0');
  }
  if (number > 24) return std::nullopt;
  return number;
}

bool ParseKeyName(std::string_view name, CommandShortcut& out) {
  // Single characters are settled first, so "F" alone is the letter and not an unfinished function
  // key.
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) {
      out.key = ShortcutKey::Letter;
      // "c" becomes 'C' - 'A' = 2.
      out.index = std::toupper(c) - 'A';
      return true;
    }
    if (std::isdigit(c)) {
      out.key = ShortcutKey::Digit;
      out.index = c - '0';
      return true;
    }
    return false;
  }
  if (const std::optional<int> number = FunctionKeyNumber(name)) {
    out.key = ShortcutKey::Function;
    out.index = *number;
    return true;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (EqualsIgnoringCase(name, named.name)) {
      out.key = named.key;
      out.index = 0;
      return true;
    }
  }
  return false;
}

// Two prefixes with 26 letters, four with 12 function keys and eight editing keys: 52 + 48 + 8 =
// 108.
std::vector<std::string> BuildChoices() {
  std::vector<std::string> names;
  for (const char* prefix : {"Ctrl+", "Ctrl+Alt+"}) {
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(prefix + std::string(1, c));
  }
  for (const char* prefix : {"", "Ctrl+", "Shift+", "Shift+Ctrl+"}) {
    // The inner parentheses make a std::string first; two plain character pointers cannot be
    // added.
    for (int f = 1; f <= 12; ++f) names.push_back(prefix + ("F" + std::to_string(f)));
  }
  for (const char* name : {"Ins", "Shift+Ins", "Ctrl+Ins", "Del", "Shift+Del", "Ctrl+Del",
                           "Alt+BkSp", "Shift+Alt+BkSp"})
    names.emplace_back(name);
  return names;
}

}  // namespace

std::optional<CommandShortcut> ParseCommandShortcut(std::string_view text) {
  CommandShortcut shortcut;
  // A repeated prefix is harmless: "Ctrl+^A" sets the same flag twice and reads as Ctrl+A.
  for (;;) {
    if (TakePrefix(text, "Shift+")) {
      shortcut.shift = true;
    } else if (TakePrefix(text, "Ctrl+") || TakePrefix(text, "^")) {
      shortcut.ctrl = true;
    } else if (TakePrefix(text, "Alt+")) {
      shortcut.alt = true;
    } else {
      break;
    }
  }
  // A text of prefixes alone, such as "Ctrl+", leaves an empty name here and is refused.
  if (!ParseKeyName(text, shortcut)) return std::nullopt;
  return shortcut;
}

const std::vector<std::string>& CommandShortcutChoices() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<std::string> choices = BuildChoices();
  return choices;
}

}  // namespace hopp
