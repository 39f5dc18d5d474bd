/*
 * Reads the text rows of the command table and decides which of them fit a path. ParseCommandRow
 * cuts a row into fields but leaves the patterns field as one string; CommandRowApplies splits
 * that string when a path is tested. CommandMenuItems and ApplicableCommandTags each parse the
 * table afresh and name a row by its position in it, so their tags agree although one walks the
 * table backwards and the other forwards.
 */
#include "actions/command_rows.h"

#include "shell/shell_strings.h"

namespace hopp {
namespace {

bool IsBlankOrControl(char c) {
  // The cast matters where char is signed: bytes of 0x80 and above would be negative there, and
  // UTF-8 letters would count as blanks.
  return static_cast<unsigned char>(c) <= ' ';
}

void SkipBlanks(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsBlankOrControl(text[pos])) ++pos;
}

// A quoted pattern from the opening quote at `pos`: runs to the closing quote, or to the end
// when there is none; two quotes stand for one.
std::string QuotedPattern(std::string_view text, size_t& pos) {
  std::string out;
  ++pos;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c != '"') {
      out.push_back(c);
      continue;
    }
    // The text "a""b" in quotes yields a"b: the first quote of the pair is already consumed, so
    // only the second is stepped over here.
    if (pos < text.size() && text[pos] == '"') {
      out.push_back('"');
      ++pos;
      continue;
    }
    break;
  }
  return out;
}

std::string PlainPattern(std::string_view text, size_t& pos) {
  const size_t start = pos;
  while (pos < text.size() && !IsBlankOrControl(text[pos]) && text[pos] != '/') ++pos;
  return std::string(text.substr(start, pos - start));
}

}  // namespace

std::vector<std::string> SplitCommandFields(std::string_view row) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < row.size()) {
    size_t end = start;
    while (end < row.size() && row[end] != '|' && row[end] != '\n' && row[end] != '\r') ++end;
    fields.emplace_back(row.substr(start, end - start));
    // A "\r\n" pair ends one field, not two. Otherwise "a|b|c\r\n" would gain an empty fourth
    // field and count as a row with a command line.
    if (end < row.size() && row[end] == '\r' && end + 1 < row.size() && row[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return fields;
}

std::optional<CommandRow> ParseCommandRow(std::string_view text) {
  // Line breaks end fields too, so without this test three plain lines of text would pass as a
  // row.
  if (text.find('|') == std::string_view::npos) return std::nullopt;
  std::vector<std::string> fields = SplitCommandFields(text);
  if (fields.size() < 3) return std::nullopt;
  CommandRow row;
  row.fieldCount = fields.size();
  row.patterns = std::move(fields[0]);
  row.name = std::move(fields[1]);
  row.application = std::move(fields[2]);
  if (fields.size() > 3) row.commandLine = std::move(fields[3]);
  if (fields.size() > 4) row.shortcut = std::move(fields[4]);
  return row;
}

std::vector<std::string> SplitCommandPatterns(std::string_view field) {
  std::vector<std::string> patterns;
  size_t pos = 0;
  SkipBlanks(field, pos);
  while (pos < field.size()) {
    // Each round moves on: a "/" found here gives an empty plain pattern and is consumed below, so
    // "a//b" gives "a", "" and "b".
    patterns.push_back(field[pos] == '"' ? QuotedPattern(field, pos) : PlainPattern(field, pos));
    SkipBlanks(field, pos);
    if (pos < field.size() && field[pos] == '/') {
      // The loop ends after a final "/", so the empty pattern behind it has to be added here.
      if (pos + 1 == field.size()) patterns.emplace_back();
      ++pos;
      SkipBlanks(field, pos);
    }
  }
  return patterns;
}

bool CommandRowApplies(const CommandRow& row, std::string_view path, bool isFolder) {
  for (const std::string& pattern : SplitCommandPatterns(row.patterns)) {
    if (MatchFileMask(path, pattern)) return true;
    if (isFolder && pattern.find("$f") != std::string::npos) return true;
  }
  return false;
}

std::vector<CommandMenuItem> CommandMenuItems(const std::vector<std::string>& table) {
  std::vector<CommandMenuItem> items;
  // The index is unsigned, so it is tested before it is lowered: three rows give 2, 1, 0, and an
  // empty table gives no round.
  for (size_t i = table.size(); i-- > 0;) {
    const std::optional<CommandRow> row = ParseCommandRow(table[i]);
    if (!row) continue;
    items.push_back({i, row->name, row->application, row->fieldCount >= 5 ? row->shortcut : ""});
  }
  return items;
}

std::vector<size_t> ApplicableCommandTags(const std::vector<std::string>& table,
                                          std::string_view path, bool isFolder) {
  std::vector<size_t> tags;
  if (path.empty()) return tags;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::optional<CommandRow> row = ParseCommandRow(table[i]);
    if (row && CommandRowApplies(*row, path, isFolder)) tags.push_back(i);
  }
  return tags;
}

}  // namespace hopp
