#pragma once
#include <string>
#include <vector>

#include "actions/command_run.h"

namespace hopp {

// Starts `application` (after ResolveShortcut) with `arguments`, detached and without a
// shell: a desktop entry of Type=Application by its Exec value, the arguments standing where
// it asks for files (DesktopExecWithArguments); a program directly. Anything else, and an
// application that is no existing file, is refused. Empty on success, else the reason.
std::string RunCommandLine(const std::string& application,
                           const std::vector<std::string>& arguments);

// The launcher of the "Command Line" submenu: RunCommandLine with the row's arguments for the
// entry (CommandArguments: the path alone for a row of three fields). Nothing waits for the
// program. Messages name the row and its application.
class ShellCommandLauncher : public CommandLauncher {
 public:
  std::string Run(const CommandRow& row, const std::string& path) override;
};

}  // namespace hopp
