#include "shell/desktop_entry.h"

#include <cctype>

#include "base/errors.h"
#include "base/file_io.h"

namespace hopp {
namespace {

constexpr std::string_view kMainGroup = "Desktop Entry";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string Unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char next = value[++i];
    switch (next) {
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
      default:  // not ours to decide (Exec has its own quoting): keep it as written
        out.push_back('\\');
        out.push_back(next);
    }
  }
  return out;
}

bool IsLocalized(std::string_view key) {
  return key.find('[') != std::string_view::npos;
}

bool IsValidKey(std::string_view key) {
  if (key.empty()) return false;
  const size_t open = key.find('[');
  if (open == std::string_view::npos) return key.find(']') == std::string_view::npos;
  return open > 0 && key.back() == ']' && key.find(']') == key.size() - 1;
}

void FillKnownFields(DesktopEntry& entry) {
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
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  DesktopEntry entry;
  bool sawMainGroup = false;
  bool inMainGroup = false;
  bool inAnyGroup = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      const std::string_view group = line.substr(1, line.size() - 2);
      // A repeated main group is damage that other readers treat differently: ignore it.
      inMainGroup = group == kMainGroup && !sawMainGroup;
      sawMainGroup = sawMainGroup || inMainGroup;
      inAnyGroup = true;
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !inAnyGroup) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, eq));
    if (!IsValidKey(key)) return std::nullopt;
    if (!inMainGroup || IsLocalized(key)) continue;
    // The first of duplicate keys wins.
    entry.keys.emplace(std::string(key), Unescape(Trim(line.substr(eq + 1))));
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

bool HasDesktopEntryExtension(std::string_view path) {
  static constexpr std::string_view kExtension = ".desktop";
  if (path.size() < kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  for (size_t i = 0; i < kExtension.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
  }
  return true;
}

}  // namespace hopp
