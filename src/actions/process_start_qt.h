#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/desktop_entry.h"

namespace hopp {

// Starts argv[0] with the other elements as its arguments, without a shell and without
// waiting, standard input from /dev/null, in `folder` when one is given. Empty when it was
// started, otherwise the reason.
std::string StartDetached(const std::vector<std::string>& argv, const std::string& folder = {});

// Starts argv like StartDetached, in `folder` when one is given, but watches it for a few
// seconds: `done` gets, on the application's thread, ProgramFailureReason (empty when it runs
// or ended well).
void StartProgramThen(const std::vector<std::string>& argv, const std::string& folder,
                      std::function<void(std::string reason)> done);

// Starts each command line of the Type=Application desktop entry at `entryPath` (from
// DesktopExecCommands) in the entry's Path folder, through x-terminal-emulator -e when it asks
// for a terminal and one is installed. Empty on success, otherwise the reason of the first
// command line that failed.
// One command line of a Type=Application desktop entry as it is started: through
// x-terminal-emulator -e when the entry asks for a terminal and one is installed.
std::vector<std::string> InTerminalIfAsked(const DesktopEntry& entry,
                                           std::vector<std::string> argv);
// The entry's Path folder, or empty.
std::string EntryFolder(const DesktopEntry& entry);

std::string StartDesktopCommands(const DesktopEntry& entry,
                                 const std::vector<std::vector<std::string>>& commands);

// True for a regular file with the owner's execute bit that is a program (ELF or "#!"), not a
// document on a medium that marks every file executable.
bool IsProgram(const std::string& path, const struct stat& st);

}  // namespace hopp
