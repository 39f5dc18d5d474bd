#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "actions/command_rows.h"

namespace hopp {

// The lines of a text: cut at CR LF, LF or CR; a line break at the very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

// The rows the command editor shows for the text of the command table (rows joined by line
// breaks), top first: a line with fewer than three fields is dropped, and each line goes to the
// top, so the editor shows the table in reverse order. Missing fields are empty; fields past
// the fifth are dropped.
std::vector<CommandRow> EditorRowsFromText(std::string_view tableText);

// The text the editor gives back for its rows (top first): each row's five fields joined by
// "|", and each row with a line break put in front of the rows before it, so the text lists the
// bottom row first, ends with a line break, and filling then reading keeps the table's order.
std::string EditorRowsText(const std::vector<CommandRow>& rowsTopFirst);

// The rows joined by line breaks (the text EditorRowsFromText takes).
std::string JoinTextLines(const std::vector<std::string>& lines);

}  // namespace hopp
