/*
 * Keeps an ini text as a vector of classified lines and answers lookups from a hash index derived
 * from them. Parsing and writing change the lines and mark the index stale; the next read rebuilds
 * it, so a run of writes costs no rebuild in between. Text() joins the stored line texts, which is
 * how comments and odd spacing survive a save. Reads use the index while writes search the lines,
 * so both must agree on which duplicate section or key counts.
 */
#include "base/ini_file.h"

#include <algorithm>
#include <iterator>

#include "base/file_io.h"
#include "base/text_case.h"
#include "base/text_encoding.h"

namespace hopp {
namespace {

// Numbered keys from here on are taken as damage: the lines below them would all be empty, and a
// list's length must not be chosen by one stray key.
constexpr size_t kMaxListLines = 10000;

// The cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative, compare
// below 0x20 and be trimmed off as blanks.
bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

// Replaces character by character, so a CR LF pair becomes two blanks. Left in, a break would make
// the rest of the value a line of its own at the next load.
std::string SingleLine(std::string_view value) {
  std::string out(value);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::optional<uint32_t> ParseDigits(std::string_view digits, uint32_t base) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Tested after each digit, so value is at most UINT32_MAX before the next step and the 64-bit
    // product cannot wrap, however long the text is.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// Gives nothing for "Count" and other names, which is how the list readers pass over them. At most
// nine digits are taken, so the value cannot overflow.
std::optional<size_t> ListIndex(std::string_view key) {
  // Decimal without padding, as the writer writes them: "07" is not line 7.
  if (key.empty() || key.size() > 9 || (key.size() > 1 && key.front() == '0')) return std::nullopt;
  size_t value = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign is already gone, so "-$1" arrives here as "$1": its bits are negated modulo 2^32 to
  // FFFFFFFF and returned as -1.
  if (text.starts_with('$') || text.starts_with("0x") || text.starts_with("0X")) {
    const auto value = ParseDigits(text.substr(text.front() == '$' ? 1 : 2), 16);
    if (!value) return std::nullopt;
    // Hexadecimal names the 32 bits themselves, so colours such as $FF000005 read as written.
    const uint32_t bits = negative ? 0u - *value : *value;
    return static_cast<int32_t>(bits);
  }
  const auto value = ParseDigits(text, 10);
  if (!value) return std::nullopt;
  // Negated in 64 bits because the digits of -2147483648 exceed INT32_MAX; the range test then
  // accepts that value but refuses +2147483648.
  const int64_t signedValue = negative ? -static_cast<int64_t>(*value) : *value;
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(signedValue);
}

// The bracket test comes before the search for "=", so "[a=b]" is a section named "a=b", while
// "[a]=b" is an entry with the key "[a]". Text that is neither keeps Kind::Other, with name and
// value empty.
IniFile::Line IniFile::Classify(std::string text) {
  Line line;
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty() || trimmed.front() == ';') {
  } else if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
    line.kind = Kind::Section;
    line.name = LowerCase(Trim(trimmed.substr(1, trimmed.size() - 2)));
  } else if (const size_t eq = trimmed.find('='); eq != std::string_view::npos) {
    line.kind = Kind::Entry;
    line.name = LowerCase(Trim(trimmed.substr(0, eq)));
    line.value = std::string(Trim(trimmed.substr(eq + 1)));
  }
  // Moved last, because trimmed is a view into text and must stay readable until name and value
  // have been taken.
  line.text = std::move(text);
  return line;
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  bool breakSeen = false;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    ini.AppendLine(std::string(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    const size_t breakLength = text.substr(end).starts_with("\r\n") ? 2 : 1;
    if (!breakSeen) {
      ini.lineBreak_ = std::string(text.substr(end, breakLength));
      breakSeen = true;
    }
    text.remove_prefix(end + breakLength);
  }
  return ini;
}

void IniFile::AppendLine(std::string text) {
  lines_.push_back(Classify(std::move(text)));
  indexStale_ = true;
}

void IniFile::RebuildIndex() const {
  index_.clear();
  // Points into the map's values, which stay in place when an unordered_map rehashes. It is null
  // until the first header, so entries above that are skipped.
  Entries* current = nullptr;
  for (const Line& line : lines_) {
    if (line.kind == Kind::Section) {
      current = &index_[line.name];
      current->clear();  // a later section of the same name hides the earlier one
    } else if (line.kind == Kind::Entry && current) {
      (*current)[line.name] = line.value;
    }
  }
  indexStale_ = false;
}

// Lookups pass through here, so this is the one place that refreshes a stale index. The pointer
// leads into index_: finish with it before the next write and read, since a rebuild clears the
// map.
const IniFile::Entries* IniFile::VisibleEntries(std::string_view section) const {
  if (indexStale_) RebuildIndex();
  const auto it = index_.find(LowerCase(section));
  return it == index_.end() ? nullptr : &it->second;
}

bool IniFile::HasSection(std::string_view section) const {
  return VisibleEntries(section) != nullptr;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  const Entries* entries = VisibleEntries(section);
  if (!entries) return std::nullopt;
  const auto it = entries->find(LowerCase(key));
  if (it == entries->end()) return std::nullopt;
  return it->second;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto value = Find(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
  const auto value = Find(section, key);
  if (!value) return fallback;
  return ParseIniInteger(*value).value_or(fallback);
}

bool IniFile::ReadFlag(std::string_view section, std::string_view key, bool fallback) const {
  const auto value = Find(section, key);
  if (!value) return fallback;
  const auto number = ParseIniInteger(*value);
  return number ? *number != 0 : fallback;
}

std::vector<std::string> IniFile::ReadList(std::string_view section) const {
  const Entries* entries = VisibleEntries(section);
  if (!entries) return {};
  // Two passes, as the map has no order: the first finds the length, the second fills the slots.
  // Keys 0 and 2 with Count=9 give three lines, the middle one empty.
  size_t size = 0;
  for (const auto& [key, value] : *entries) {
    const auto index = ListIndex(key);
    if (index && *index < kMaxListLines) size = std::max(size, *index + 1);
  }
  std::vector<std::string> lines(size);
  for (const auto& [key, value] : *entries) {
    const auto index = ListIndex(key);
    if (index && *index < size) lines[*index] = value;
  }
  return lines;
}

bool IniFile::HasListLines(std::string_view section) const {
  const Entries* entries = VisibleEntries(section);
  if (!entries) return false;
  return std::any_of(entries->begin(), entries->end(), [](const auto& entry) {
    const auto index = ListIndex(entry.first);
    return index && *index < kMaxListLines;
  });
}

// Searches from the end because RebuildIndex lets the last section of a name win; a forward search
// could edit a section that reads never see.
size_t IniFile::VisibleSection(const std::string& lowerName) const {
  for (size_t i = lines_.size(); i-- > 0;) {
    if (lines_[i].kind == Kind::Section && lines_[i].name == lowerName) return i;
  }
  return std::string::npos;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string text = std::string(key) + "=" + SingleLine(value);
  const size_t header = VisibleSection(LowerCase(section));
  if (header == std::string::npos) {
    AppendLine("[" + std::string(section) + "]");
    AppendLine(std::move(text));
    return;
  }
  const std::string lowerKey = LowerCase(key);
  // Starting at the header puts the first key of an empty section right below it. Otherwise a new
  // key follows the last entry, ahead of blank or comment lines that close the section.
  size_t lastEntry = header;
  size_t match = std::string::npos;
  for (size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
    if (lines_[i].kind != Kind::Entry) continue;
    lastEntry = i;
    if (lines_[i].name == lowerKey) match = i;  // the later of two equal keys is the one read
  }
  if (match != std::string::npos) {
    lines_[match] = Classify(std::move(text));
  } else {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1),
                  Classify(std::move(text)));
  }
  indexStale_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteFlag(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// Lines before the first header stay, since erasing starts as false; comments inside an erased
// section go with it, unlike in WriteList.
void IniFile::EraseSection(std::string_view section) {
  const std::string lowerName = LowerCase(section);
  std::vector<Line> kept;
  bool erasing = false;
  for (Line& line : lines_) {
    if (line.kind == Kind::Section) erasing = line.name == lowerName;
    if (!erasing) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
  indexStale_ = true;
}

void IniFile::WriteList(std::string_view section, const std::vector<std::string>& lines) {
  std::vector<Line> list;
  list.push_back(Classify("[" + std::string(section) + "]"));
  list.push_back(Classify("Count=" + std::to_string(lines.size())));
  for (size_t i = 0; i < lines.size(); ++i) {
    list.push_back(Classify(std::to_string(i) + "=" + SingleLine(lines[i])));
  }
  // The list takes the place of the section's first occurrence, so that a save moves nothing;
  // the blank and comment lines that end an old occurrence belong to what follows, and stay.
  const std::string lowerName = LowerCase(section);
  std::vector<Line> kept;
  std::vector<Line> trailing;
  bool erasing = false, placed = false;
  for (Line& line : lines_) {
    if (line.kind == Kind::Section) {
      // A header ends the previous section, so the lines held back from it are released first.
      // With "[l]", "0=a", "; note", "[m]", rewriting l leaves the note between the new list and
      // "[m]".
      std::move(trailing.begin(), trailing.end(), std::back_inserter(kept));
      trailing.clear();
      erasing = line.name == lowerName;
      // Done once, as this moves the elements out of list; later occurrences just lose their
      // header and entries.
      if (erasing && !placed) {
        std::move(list.begin(), list.end(), std::back_inserter(kept));
        placed = true;
      }
      if (erasing) continue;
    }
    if (!erasing) {
      kept.push_back(std::move(line));
    } else if (line.kind == Kind::Other) {
      trailing.push_back(std::move(line));
    } else {
      // An entry after held-back comments shows that they lay inside the old list, so they are
      // dropped with it.
      trailing.clear();
    }
  }
  // The erased section may be the last one, with no header after it to release its trailing lines.
  std::move(trailing.begin(), trailing.end(), std::back_inserter(kept));
  if (!placed) std::move(list.begin(), list.end(), std::back_inserter(kept));
  lines_ = std::move(kept);
  indexStale_ = true;
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += lineBreak_;
  }
  return text;
}

IniFile LoadIniFile(const std::string& path, size_t maxBytes) {
  const auto bytes = ReadFileIfExists(path, maxBytes);
  return bytes ? IniFile::Parse(DecodeLegacyText(*bytes)) : IniFile();
}

void SaveIniFile(const IniFile& ini, const std::string& path) {
  WriteFileAtomically(path, ini.Text());
}

}  // namespace hopp
