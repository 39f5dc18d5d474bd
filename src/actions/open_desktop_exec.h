#pragma once
#include <optional>
#include <string>
#include <vector>

#include "shell/desktop_entry.h"

namespace hopp {

// The command lines that launch a Type=Application desktop entry with `files`, by the
// Desktop Entry rules for its Exec value (already unescaped as a string value):
// - arguments are split at blanks; double quotes group, and inside them a backslash escapes
//   '"', '`', '$' and '\'; outside quotes a backslash escapes the next character;
// - %f and %u give one file (one command line per file when there are several; the argument
//   goes when there is none), %F and %U all files as separate arguments, %i "--icon" and the
//   Icon value, %c the Name, %k `entryPath`, %% a "%"; the deprecated and unknown codes give
//   nothing. Codes inside double quotes are not expanded, so a file name can never become
//   part of a quoted shell command;
// - files are passed only where the Exec value asks for them.
// No shell is involved: each returned vector is a program and its arguments. nullopt when the
// Exec value is empty, has an unterminated quote, or its program is a field code.
std::optional<std::vector<std::vector<std::string>>> DesktopExecCommands(
    const DesktopEntry& entry, const std::string& entryPath, const std::vector<std::string>& files);

// The one command line that runs a Type=Application desktop entry with a command row's
// `arguments` (its template already split and filled in): they stand where the Exec value
// asks for files. A %f, %F, %u or %U that is a whole argument gives all of them, in order;
// one inside a longer argument gives the first. When the Exec value asks for no file, they
// are appended. The other codes expand as in DesktopExecCommands; nullopt in the same cases.
std::optional<std::vector<std::string>> DesktopExecWithArguments(
    const DesktopEntry& entry, const std::string& entryPath,
    const std::vector<std::string>& arguments);

}  // namespace hopp
