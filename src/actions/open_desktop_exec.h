#pragma once
#include <optional>
#include <string>
#include <vector>

#include "shell/desktop_entry.h"

namespace hopp {

// The command lines that launch a Type=Application desktop entry with `files`, the same ones
// the desktop's own launcher runs for it:
// - arguments are split at blanks; single quotes keep everything, double quotes all but the
//   escapes of '"', '`', '$' and '\'; outside quotes a backslash takes the next character; a
//   "#" that begins an argument starts a comment;
// - %f and %u each give the next file, %F and %U all files left (inside a longer argument the
//   first file joins it and each further one is an argument of its own); while files are left
//   after a command line, another one runs; a command line whose codes take no file is given
//   one file at its end;
// - %i gives "--icon" and the Icon value, %c the Name in the user's language, %k `entryPath`,
//   %% a "%"; the deprecated and unknown codes give nothing. Codes inside quotes are not
//   expanded, so a file name can never become part of a quoted shell command.
// No shell is involved: each returned vector is a program and its arguments. nullopt when the
// Exec value cannot run (DesktopExecProblem says why).
std::optional<std::vector<std::vector<std::string>>> DesktopExecCommands(
    const DesktopEntry& entry, const std::string& entryPath, const std::vector<std::string>& files);

// Why the entry's Exec value cannot run, for the user: an invalid escape, a NUL, an
// unterminated quote, a backslash at its end, no program; empty when it can.
std::string DesktopExecProblem(const DesktopEntry& entry);

// The one command line that runs a Type=Application desktop entry with a command row's
// `arguments` (its template already split and filled in): they stand where the Exec value
// asks for files. A %f, %F, %u or %U that is a whole argument gives all of them, in order;
// one inside a longer argument gives the first. When the Exec value asks for no file, they
// are appended. The other codes expand as in DesktopExecCommands; nullopt in the same cases.
std::optional<std::vector<std::string>> DesktopExecWithArguments(
    const DesktopEntry& entry, const std::string& entryPath,
    const std::vector<std::string>& arguments);

}  // namespace hopp
