#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// The [Desktop Entry] group of a freedesktop desktop entry file, read by the key-file rules
// that the desktop's own launcher follows: values are unescaped (\s \n \t \r \\), and a value
// with any other escape, or a backslash at its end, is invalid and left out; a key given twice
// takes the later value, and a group given twice is one group. Localized keys other than
// Name[...] are left out, so `name` is the untranslated one.
struct DesktopEntry {
  std::string type;  // "Application", "Link", "Directory"
  std::string name;
  std::string exec;
  std::string icon;
  std::string url;
  bool terminal = false;
  std::map<std::string, std::string> keys;            // every valid unlocalized key of the group
  std::map<std::string, std::string> localizedNames;  // Name[...] values by locale ("de_DE")
  std::set<std::string> invalidKeys;                  // keys whose value did not unescape
};

// nullopt when the text is no desktop entry: no [Desktop Entry] group, or a line that is
// neither a comment, a group header nor Key=Value.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text);

// Reads and parses the regular file at `path` (never waiting on a FIFO or device); nullopt when
// it cannot be read, is larger than kMaxDesktopEntryBytes, or does not parse.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path);

// The locale names to look translations up by, best first: LANGUAGE's list, else LC_ALL,
// LC_MESSAGES or LANG; each as given (without encoding) and then with its parts dropped
// (de_DE@euro, de_DE, de@euro, de).
std::vector<std::string> MessageLocales();

// The entry's Name for the first of `locales` that has one, else the untranslated Name.
std::string TranslatedName(const DesktopEntry& entry, const std::vector<std::string>& locales);

// True when `path` ends in ".desktop", compared without regard to case.
bool HasDesktopEntryExtension(std::string_view path);

}  // namespace hopp
