/*
 * Converts between the command table's text and the editor's rows. Reading puts each accepted line
 * in front of the earlier ones, and writing puts each row in front of the text so far, so the two
 * reversals cancel out.
 */
#include "actions/command_editor_rows.h"

namespace hopp {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one break: in "a\r\nb" `end` moves from 1 to 2, so the next line starts at
    // 3.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::vector<CommandRow> EditorRowsFromText(std::string_view tableText) {
  std::vector<CommandRow> rows;
  for (const std::string& line : SplitTextLines(tableText)) {
    std::vector<std::string> fields = SplitCommandFields(line);
    if (fields.size() < 3) continue;
    // After this, indexes 3 and 4 exist even for a three-field line.
    fields.resize(5);
    CommandRow row{std::move(fields[0]), std::move(fields[1]), std::move(fields[2]),
                   std::move(fields[3]), std::move(fields[4]), 5};
    rows.insert(rows.begin(), std::move(row));
  }
  return rows;
}

std::string EditorRowsText(const std::vector<CommandRow>& rowsTopFirst) {
  std::string text;
  for (const CommandRow& row : rowsTopFirst) {
    text = row.patterns + "|" + row.name + "|" + row.application + "|" + row.commandLine + "|" +
           row.shortcut + "\r\n" + text;
  }
  return text;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace hopp
