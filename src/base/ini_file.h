#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hopp {

// An ini text held as its lines, so that writing keeps everything it does not touch.
//
// Reading: lines end at CR LF, LF or CR and are trimmed of blanks and control characters; empty
// lines and lines starting with ";" are ignored; "[name]" opens a section; lines before the first
// section are ignored; "key=value" splits at the first "=", both sides trimmed. Section names and
// keys match without regard to case. Of two equal sections only the later is seen; of two equal
// keys in a section the later wins.
//
// Writing: a key replaces its line where the reader sees it, a new key goes after the last entry
// of its section, a new section to the end of the text; sections already there keep their
// places.
class IniFile {
 public:
  IniFile() = default;
  // `text` as DecodeLegacyText gives it: lines that are neither UTF-8 nor CP932 keep their bytes
  // and are written back unchanged.
  static IniFile Parse(std::string_view text);

  // The value of the key, even when empty; nothing when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Decimal, "$" or "0x" hexadecimal; any other text or a missing key gives `fallback`.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // An integer: any value but 0 is true; non-numeric or missing gives `fallback`.
  bool ReadFlag(std::string_view section, std::string_view key, bool fallback) const;
  // A list stored as "Count" and the numbered keys "0", "1" ...: read up to the highest numbered
  // key that exists, whatever "Count" says (a damaged "Count" neither adds empty lines nor drops
  // lines); a missing key below it reads as an empty line. Keys from 10,000 on are ignored.
  std::vector<std::string> ReadList(std::string_view section) const;
  // True when the section holds at least one numbered key that ReadList takes.
  bool HasListLines(std::string_view section) const;

  // Line breaks inside `value` become blanks: a value can never add lines of its own.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteFlag(std::string_view section, std::string_view key, bool value);
  // Removes every occurrence of the section with all its lines.
  void EraseSection(std::string_view section);
  // Writes "Count" and the numbered keys as the whole section, in the place of its first
  // occurrence (the end of the text for a new one); every other occurrence is erased. Blank and
  // comment lines at the end of an old occurrence stay.
  void WriteList(std::string_view section, const std::vector<std::string>& lines);

  // The whole text, every line ended by the line break the parsed text used first (CR LF when
  // it had none).
  std::string Text() const;

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    std::string text;
    Kind kind = Kind::Other;
    std::string name;  // lower-cased section name or key
    std::string value;
  };
  using Entries = std::unordered_map<std::string, std::string>;

  static Line Classify(std::string text);
  void AppendLine(std::string text);
  // Index of the header of the section the reader sees, or npos.
  size_t VisibleSection(const std::string& lowerName) const;
  const Entries* VisibleEntries(std::string_view section) const;
  void RebuildIndex() const;

  std::vector<Line> lines_;
  std::string lineBreak_ = "\r\n";
  mutable bool indexStale_ = true;
  mutable std::unordered_map<std::string, Entries> index_;
};

// Parses an integer as the ini reader does; nothing for text that is not one. Hexadecimal covers
// the full 32 bits ("$FF000005" is -16777211); decimal outside the 32-bit range is not a number.
std::optional<int32_t> ParseIniInteger(std::string_view text);

// Reads and decodes (DecodeLegacyText) the ini file at `path`; a missing file reads as empty, one
// that cannot be read raises UserError. Files above `maxBytes` are refused (UserError).
IniFile LoadIniFile(const std::string& path, size_t maxBytes);
// Writes the whole text as UTF-8, atomically (see WriteFileAtomically).
void SaveIniFile(const IniFile& ini, const std::string& path);

}  // namespace hopp
