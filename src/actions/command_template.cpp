/*
 * Makes the argument list for a command row out of its template and an entry's path. The splitter
 * is a single pass over the characters that remembers the open quote, if one is open, and whether
 * an argument has begun.
 */
#include "actions/command_template.h"

#include "base/errors.h"

namespace hopp {
namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EscapableInDoubleQuotes(char c) {
  return c == '"' || c == '\\' || c == '$' || c == '`';
}

}  // namespace

std::vector<std::string> SplitCommandTemplate(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::string argument;
  // Kept apart from the text because an argument may be empty: '' has begun one, while a run of
  // blanks has not.
  bool inArgument = false;
  char quote = 0;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        argument.push_back(c);
      continue;
    }
    if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && i + 1 < commandLine.size() &&
                 EscapableInDoubleQuotes(commandLine[i + 1])) {
        argument.push_back(commandLine[++i]);
      } else {
        // A backslash before any other character stays in the text, so "\n" in double quotes
        // remains two characters.
        argument.push_back(c);
      }
      continue;
    }
    if (IsSeparator(c)) {
      if (inArgument) arguments.push_back(std::move(argument));
      argument.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    if (c == '\'' || c == '"') {
      // A quote does not end the argument it stands in: a"b c"d is the one argument ab cd.
      quote = c;
    } else if (c == '\\') {
      if (i + 1 == commandLine.size())
        throw UserError("The command line \"" + std::string(commandLine) +
                        "\" ends in a lone backslash.");
      argument.push_back(commandLine[++i]);
    } else {
      argument.push_back(c);
    }
  }
  if (quote != 0) {
    throw UserError("The command line \"" + std::string(commandLine) + "\" has no closing " +
                    (quote == '"' ? "double" : "single") + " quote.");
  }
  if (inArgument) arguments.push_back(std::move(argument));
  return arguments;
}

std::vector<std::string> ReplaceFilePlaceholder(std::vector<std::string> arguments,
                                                std::string_view path) {
  static constexpr std::string_view kPlaceholder = "#file";
  for (std::string& argument : arguments) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = argument.find(kPlaceholder, from)) != std::string::npos;) {
      out.append(argument, from, at - from);
      out.append(path);
      from = at + kPlaceholder.size();
    }
    // A match moves `from` to at least 5, so 0 means there was none and the argument stays as it
    // is.
    if (from == 0) continue;
    // For "--in=#file.bak" and the path "/a", `from` is now 10 and ".bak" is added, giving
    // "--in=/a.bak".
    out.append(argument, from);
    argument = std::move(out);
  }
  return arguments;
}

std::vector<std::string> CommandArguments(const CommandRow& row, std::string_view path) {
  if (!row.HasCommandLine()) return {std::string(path)};
  // The template is split before the path goes in, so blanks, quotes and backslashes in the path
  // cannot break an argument apart.
  return ReplaceFilePlaceholder(SplitCommandTemplate(row.commandLine), path);
}

}  // namespace hopp
