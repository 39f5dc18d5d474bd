#include "actions/command_editor_rows.h"

namespace hopp {
namespace {

// What a row of three fields passes: the path alone.
constexpr std::string_view kPathAloneTemplate = "#file";

}  // namespace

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

std::vector<EditorRow> EditorRowsFromText(std::string_view tableText) {
  std::vector<EditorRow> rows;
  for (std::string& line : SplitTextLines(tableText)) {
    std::vector<std::string> fields = SplitCommandFields(line);
    if (fields.size() < 3) continue;
    if (fields.size() == 3) fields.emplace_back(kPathAloneTemplate);
    fields.resize(5);
    CommandRow row{std::move(fields[0]), std::move(fields[1]), std::move(fields[2]),
                   std::move(fields[3]), std::move(fields[4]), 5};
    rows.insert(rows.begin(), EditorRow{std::move(row), std::move(line)});
  }
  return rows;
}

std::string EditorRowLine(const EditorRow& row) {
  if (!row.readLine.empty()) return row.readLine;
  const CommandRow& f = row.fields;
  return f.patterns + "|" + f.name + "|" + f.application + "|" + f.commandLine + "|" + f.shortcut;
}

std::string EditorRowsText(const std::vector<EditorRow>& rowsTopFirst) {
  std::string text;
  for (const EditorRow& row : rowsTopFirst) text = EditorRowLine(row) + "\r\n" + text;
  return text;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace hopp
