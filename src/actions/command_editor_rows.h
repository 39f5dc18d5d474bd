#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "actions/command_rows.h"

namespace hopp {

// The lines of a text: cut at CR LF, LF or CR; a line break at the very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

// One row of the command editor: the five fields it shows, and the line it was read from
// (empty once the user has edited the row, or for a row the user added).
struct EditorRow {
  CommandRow fields;
  std::string readLine;
};

// The rows the command editor shows for the text of the command table (rows joined by line
// breaks), top first: a line with fewer than three fields is dropped, and each line goes to the
// top, so the editor shows the table in reverse order. Missing fields are empty, except that a
// row of three fields shows "#file" as its command line: it passes the path alone, as that
// template does. Fields past the fifth are not shown.
std::vector<EditorRow> EditorRowsFromText(std::string_view tableText);

// The table line of one editor row: the line it was read from while it is unedited, so that
// rows of three, four or more than five fields keep their form; otherwise the five fields
// joined by "|".
std::string EditorRowLine(const EditorRow& row);

// The text the editor gives back for its rows (top first): each row's line (EditorRowLine), and
// each row with a line break put in front of the rows before it, so the text lists the bottom
// row first, ends with a line break, and filling then reading keeps the table's order.
std::string EditorRowsText(const std::vector<EditorRow>& rowsTopFirst);

// The rows joined by line breaks (the text EditorRowsFromText takes).
std::string JoinTextLines(const std::vector<std::string>& lines);

}  // namespace hopp
