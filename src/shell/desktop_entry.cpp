/*
 * Reads desktop entry files into a DesktopEntry and chooses the name to show for the user's
 * locales. ParseDesktopEntry goes through the text line by line, checks the syntax in every group,
 * and passes the keys of the main group to Store, which unescapes and files them. The named fields
 * are filled from the key map only after the last line, when duplicates are settled.
 * MessageLocales builds the ordered list that TranslatedName searches. A file that cannot be read
 * or parsed gives nullopt, not an exception for UserError.
 */
#include "shell/desktop_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/errors.h"
#include "base/file_io.h"

namespace hopp {
namespace {

constexpr std::string_view kMainGroup = "Desktop Entry";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // A carriage return is dropped at the end only, so that files with CR LF line ends parse like
  // the others.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The key-file escapes; nullopt for any other (\" \; \$ ...) and for a backslash at the end,
// which the desktop's own reader refuses too.
std::optional<std::string> Unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out.push_back(value[i]);
      continue;
    }
    // The character after a backslash is consumed with it, so an escaped backslash followed by "s"
    // gives a backslash and an "s", not a space.
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

bool IsLocalized(std::string_view key) {
  return key.find('[') != std::string_view::npos;
}

// "Name[de_DE]" gives "de_DE"; empty for any other key.
std::string_view NameLocale(std::string_view key) {
  static constexpr std::string_view kPrefix = "Name[";
  // "Name[]" is exactly kPrefix.size() + 1 long and has no locale to return. The last character is
  // cut off unseen: IsValidKey has already made sure that it is the closing bracket.
  if (!key.starts_with(kPrefix) || key.size() <= kPrefix.size() + 1) return {};
  return key.substr(kPrefix.size(), key.size() - kPrefix.size() - 1);
}

// The later value wins even when it is invalid: it then removes the earlier one. A plain key is
// thus in `keys` or in `invalidKeys`, never in both, and a valid value after an invalid one moves
// it back. A bad translation is only erased, so that lookup falls through to the next locale.
void Store(DesktopEntry& entry, std::string_view key, std::string_view rawValue) {
  std::optional<std::string> value = Unescape(rawValue);
  if (const std::string_view locale = NameLocale(key); !locale.empty()) {
    if (value)
      entry.localizedNames.insert_or_assign(std::string(locale), std::move(*value));
    else
      entry.localizedNames.erase(std::string(locale));
    return;
  }
  if (IsLocalized(key)) return;
  const std::string name(key);
  if (value) {
    entry.keys.insert_or_assign(name, std::move(*value));
    entry.invalidKeys.erase(name);
  } else {
    entry.keys.erase(name);
    entry.invalidKeys.insert(name);
  }
}

// Brackets may appear only as a suffix after some key text: "Name[de]" passes, while "Name[de",
// "Name]" and "Name[de]x" do not. Other characters are not checked.
bool IsValidKey(std::string_view key) {
  if (key.empty()) return false;
  const size_t open = key.find('[');
  if (open == std::string_view::npos) return key.find(']') == std::string_view::npos;
  return open > 0 && key.back() == ']' && key.find(']') == key.size() - 1;
}

void FillKnownFields(DesktopEntry& entry) {
  // A missing key reads as an empty string, so these fields do not tell absent, empty and invalid
  // values apart; `keys` and `invalidKeys` do.
  auto get = [&](const char* key) {
    const auto it = entry.keys.find(key);
    return it == entry.keys.end() ? std::string() : it->second;
  };
  entry.type = get("Type");
  entry.name = get("Name");
  entry.exec = get("Exec");
  entry.icon = get("Icon");
  entry.url = get("URL");
  const std::string terminal = get("Terminal");
  entry.terminal = terminal == "true" || terminal == "1";
}

}  // namespace

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would hide the "[" of a header on the first line, and the whole text
  // would be refused.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  DesktopEntry entry;
  bool sawMainGroup = false;
  bool inMainGroup = false;
  bool inAnyGroup = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // The last line may lack a newline. Without this case, npos + 1 would wrap to 0 and the same
    // text would be read forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" fails this test too, so the line has at least two characters when size() - 2 is
      // taken.
      if (line.back() != ']') return std::nullopt;
      const std::string_view group = line.substr(1, line.size() - 2);
      inMainGroup = group == kMainGroup;  // a repeated group continues the first one
      sawMainGroup = sawMainGroup || inMainGroup;
      inAnyGroup = true;
      continue;
    }
    // The first "=" splits the line, so a value may hold more of them: "Exec=env A=b" has the
    // value "env A=b".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !inAnyGroup) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, eq));
    // Keys of other groups are checked as well, though not stored: one bad key anywhere refuses
    // the file.
    if (!IsValidKey(key)) return std::nullopt;
    // The later of duplicate keys wins, as for every key-file reader.
    if (inMainGroup) Store(entry, key, Trim(line.substr(eq + 1)));
  }
  if (!sawMainGroup) return std::nullopt;
  FillKnownFields(entry);
  return entry;
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileIfExists(path, kMaxDesktopEntryBytes);
  } catch (const UserError&) {
    return std::nullopt;  // not a regular file, too large or unreadable: no desktop entry
  }
  if (!bytes) return std::nullopt;
  return ParseDesktopEntry(*bytes);
}

std::vector<std::string> MessageLocales() {
  std::vector<std::string> given;
  const char* language = getenv("LANGUAGE");
  // A LANGUAGE that is not empty replaces the other variables entirely; otherwise the first one
  // set to a non-empty value is the only one used.
  if (language != nullptr && *language != '\0') {
    std::string_view list(language);
    while (!list.empty()) {
      const size_t colon = std::min(list.find(':'), list.size());
      if (colon > 0) given.emplace_back(list.substr(0, colon));
      // The min keeps the step within the list when the last item has no colon after it.
      list.remove_prefix(std::min(colon + 1, list.size()));
    }
  } else {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = getenv(variable);
      if (value == nullptr || *value == '\0') continue;
      given.emplace_back(value);
      break;
    }
  }
  std::vector<std::string> locales;
  // A repeated name keeps its first, better place. "de_AT:de_DE" gives de_AT, de, de_DE: the
  // second "de" is dropped.
  auto add = [&locales](std::string name) {
    if (!name.empty() && std::find(locales.begin(), locales.end(), name) == locales.end())
      locales.push_back(std::move(name));
  };
  for (const std::string& name : given) {
    // lang_COUNTRY.ENCODING@MODIFIER, every part but lang optional.
    const size_t at = name.find('@');
    const std::string modifier = at == std::string::npos ? "" : name.substr(at);
    // The base ends at the dot or the "@", whichever comes first. "de_DE.UTF-8@euro" splits into
    // base "de_DE", modifier "@euro" and lang "de".
    const std::string base = name.substr(0, std::min(name.find('.'), at));
    const std::string lang = base.substr(0, base.find('_'));
    // "C.UTF-8" is skipped here too, its encoding being gone already. If nothing else is listed,
    // the result is empty and TranslatedName falls back to the untranslated name.
    if (lang == "C" || lang == "POSIX") continue;
    add(base + modifier);
    add(base);
    add(lang + modifier);
    add(lang);
  }
  return locales;
}

std::string TranslatedName(const DesktopEntry& entry, const std::vector<std::string>& locales) {
  for (const std::string& locale : locales) {
    if (const auto it = entry.localizedNames.find(locale); it != entry.localizedNames.end())
      return it->second;
  }
  return entry.name;
}

bool HasDesktopEntryExtension(std::string_view path) {
  static constexpr std::string_view kExtension = ".desktop";
  if (path.size() < kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  for (size_t i = 0; i < kExtension.size(); ++i) {
    // The cast matters for bytes above 0x7F: std::tolower is undefined for a negative char value
    // other than EOF.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
  }
  return true;
}

}  // namespace hopp
