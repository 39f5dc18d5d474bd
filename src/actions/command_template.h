#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "actions/command_rows.h"

namespace hopp {

// The arguments of a command-line template, split as a shell would but without one: blanks
// separate arguments; single quotes keep everything up to the next one; double quotes keep
// blanks, and a backslash in them escapes '"', '\', '$' and '`'; outside quotes a backslash
// escapes the next character. Nothing is expanded. Throws UserError for an unbalanced quote or
// a lone backslash at the end.
std::vector<std::string> SplitCommandTemplate(std::string_view commandLine);

// Every exact "#file" inside each argument replaced by `path`, in one pass (a path holding
// "#file" is not replaced again).
std::vector<std::string> ReplaceFilePlaceholder(std::vector<std::string> arguments,
                                                std::string_view path);

// The arguments a row passes to its application for the entry at `path`: the path alone for
// a row of three fields; otherwise its template split, then "#file" replaced. A template
// without "#file" passes as it is (the path is not appended); an empty one passes nothing.
// Throws UserError for a template that does not split.
std::vector<std::string> CommandArguments(const CommandRow& row, std::string_view path);

}  // namespace hopp
