#pragma once
#include <string>
#include <string_view>

namespace hopp {

// "Start at login": a desktop entry in the user's autostart folder that the session starts at
// login, running this program with no arguments (it starts in the tray).

// $XDG_CONFIG_HOME/autostart/io.github.hopp.Hopp.desktop, named after the app id as the menu's
// entry is, `configHome` being that folder (by default ~/.config).
std::string AutostartEntryPath(const std::string& configHome);

// $XDG_CONFIG_HOME/autostart/hopp.desktop: where earlier versions wrote the entry.
std::string OldAutostartEntryPath(const std::string& configHome);

// Moves an entry at the old name to the new one, or removes it when the new one exists too, so
// that the session never starts the program twice. Nothing there is no failure; UserError
// naming the file when the move or the removal fails.
void MoveOldAutostartEntry(const std::string& configHome);

// One argument of a desktop entry's Exec value: as it stands when it holds no reserved
// character, else double-quoted with '"', '`', '$' and '\' escaped; "%" doubled.
std::string ExecArgument(std::string_view argument);

// The entry's text: a Type=Application entry whose Exec runs `executable` (an absolute path).
std::string AutostartEntryText(const std::string& executable);

// Whether an entry exists at `path` (any file there counts: the check box shows it).
bool AutostartEntryExists(const std::string& path);

// Writes the entry atomically, creating the autostart folder, or removes it (a missing file
// is no failure). UserError naming the file when that fails.
void WriteAutostartEntry(const std::string& path, const std::string& executable);
void RemoveAutostartEntry(const std::string& path);

}  // namespace hopp
