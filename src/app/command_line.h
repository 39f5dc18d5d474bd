#pragma once
#include <optional>
#include <string>
#include <vector>

namespace hopp {

// "--help" or "--version" anywhere on the command line: the text this start prints on standard
// output before it ends, without starting the window or reaching a running copy.
std::optional<std::string> InformationAnswer(const std::vector<std::string>& args);

// The arguments as the switch table reads them: the GNU-style long options become the switches
// they stand for ("--search=TEXT" is "/sTEXT", "--list-all" "/n", "--rebuild" "/r", "--mini"
// "/m", "--stay" "/a"), and an existing absolute path becomes a search for its name, so that
// "/srv" searches for "srv" rather than for "rv". Everything else stays as it is, "--quit" and
// "--toggle" included: they are no switches (a first start's "--toggle" line, which holds no
// "/", shows the window by the table's own rule).
std::vector<std::string> AsSwitchArguments(const std::vector<std::string>& args);

}  // namespace hopp
