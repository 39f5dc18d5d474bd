#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// The fields of a command row: every "|" (and any line break) ends a field, and a row that
// ends in a field separator has no empty last field ("a|b|c|" has three, "a|b|c||" four).
std::vector<std::string> SplitCommandFields(std::string_view row);

// One row of the command table: patterns | name | application | command line | shortcut.
struct CommandRow {
  std::string patterns;
  std::string name;
  std::string application;
  std::string commandLine;
  std::string shortcut;
  size_t fieldCount = 0;  // three: the entry's path is the only argument; four or more: template
  bool HasCommandLine() const { return fieldCount >= 4; }
};

// The row at `text`; nullopt when it is empty, has no "|" or fewer than three fields: such
// rows are ignored by the menu and by running.
std::optional<CommandRow> ParseCommandRow(std::string_view text);

// The patterns of a patterns field: "/" separates them; blanks and control characters around
// a pattern are skipped and a blank ends one ("*.txt *.doc" is two); a pattern that starts
// with a double quote runs to its closing quote (two quotes inside stand for one) and may hold
// blanks and "/"; a trailing "/" or two in a row add an empty pattern, which matches anything.
std::vector<std::string> SplitCommandPatterns(std::string_view field);

// True when one of the row's patterns matches the whole `path` (MatchFileMask), or when the
// path is a folder and a pattern contains "$f".
bool CommandRowApplies(const CommandRow& row, std::string_view path, bool isFolder);

// An item of the "Command Line" submenu, in the order the submenu shows them (the last row of
// the table first). `tag` is the row's position in the table, skipped rows counted.
struct CommandMenuItem {
  size_t tag = 0;
  std::string name;
  std::string application;
  std::string shortcut;  // field 4 when the row has one
};
std::vector<CommandMenuItem> CommandMenuItems(const std::vector<std::string>& table);

// The tags of the items to show for `path` (empty: none applies, or no path); in table order.
std::vector<size_t> ApplicableCommandTags(const std::vector<std::string>& table,
                                          std::string_view path, bool isFolder);

}  // namespace hopp
