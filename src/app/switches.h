#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

// One thing the main window does for a command-line line, in the order the lines came.
struct SwitchAction {
  enum class Kind {
    Show,          // show the window and bring it to the foreground
    ShowDontHide,  // "/a": show the window, then switch "Dont Hide" mode on
    Search,        // "/s": set the search box to `searchText` when given, run the search
                   // with the box's text, show the window and bring it to the foreground
    SearchAll,     // "/n": run the search with the empty text, show, bring to the foreground
    Rebuild,       // "/r": rebuild the index (never inside a running one); no show, no search
    Collapse,      // "/m": client height becomes the search bar's, show, bring to foreground
    Toggle,        // "--toggle": hide the window when it is the active one, else show it
    Quit,          // "--quit": save and end, as the tray's "Quit"
  };
  Kind kind = Kind::Show;
  std::optional<std::string> searchText;  // Search only: the rest of the line after "/s"

  bool operator==(const SwitchAction&) const = default;
};

// Where a switch text came from. A handed-over text begins with the sender's program path,
// which on this platform holds "/" (and may begin with "/s" or "/m"): that first line only
// shows the window. The first start's own text has no program path line.
enum class SwitchSource { HandedOver, FirstStart };

// The actions for `text`: cut into lines at CR LF, CR or LF; lines of at most one character
// skipped; each line checked against every test, case-sensitive, untrimmed.
std::vector<SwitchAction> ParseSwitches(std::string_view text, SwitchSource source);

// The actions of a later start's request: each argument as a line of the switch table, but
// "--quit" and "--toggle" as what they say. As the program path line of a hand-over text
// does, the request first shows the window, unless it quits or toggles.
std::vector<SwitchAction> ParseStartArguments(const std::vector<std::string>& arguments);

// The hand-over text of a later start: the program path, then every argument, each followed
// by CR LF.
std::string HandoverText(const std::string& programPath, const std::vector<std::string>& args);

// The first start's own switch text: every argument except those that are exactly "/r" (the
// first rebuild has just run), each followed by CR LF; empty when none is left.
std::string FirstStartSwitchText(const std::vector<std::string>& args);

// Whether the first start's own switches begin by showing the window (a line without "/", as
// the application menu's "--show"): then the window comes at once, while the first index is
// built, instead of after it with the rest of the switches.
bool FirstStartShowsAtOnce(const std::vector<std::string>& args);

// This program's path as the system reports it (/proc/self/exe), else `argv0`.
std::string ProgramPath(const char* argv0);

// The hand-over text of this process's start: ProgramPath, then argv[1..] as the switch table
// reads them, each followed by CR LF.
std::string HandoverTextOfThisStart(int argc, const char* const* argv);

// argv[1..argc-1] as the switch table reads them (long options and paths translated).
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv);

}  // namespace hopp
