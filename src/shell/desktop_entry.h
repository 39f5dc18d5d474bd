#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hopp {

// The [Desktop Entry] group of a freedesktop desktop entry file. Values are unescaped (\s \n
// \t \r \\); localized keys (Name[de]=...) are left out, so `name` is the untranslated one.
struct DesktopEntry {
  std::string type;  // "Application", "Link", "Directory"
  std::string name;
  std::string exec;
  std::string icon;
  std::string url;
  bool terminal = false;
  std::map<std::string, std::string> keys;  // every unlocalized key of the group
};

// nullopt when the text is no desktop entry: no [Desktop Entry] group, or a line that is
// neither a comment, a group header nor Key=Value.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text);

// Reads and parses the regular file at `path` (never waiting on a FIFO or device); nullopt when
// it cannot be read, is larger than kMaxDesktopEntryBytes, or does not parse.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path);

// True when `path` ends in ".desktop", compared without regard to case.
bool HasDesktopEntryExtension(std::string_view path);

}  // namespace hopp
