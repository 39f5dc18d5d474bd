#pragma once
#include <functional>
#include <string>
#include <vector>

#include "actions/command_run.h"

namespace hopp {

// Starts `application` (after ResolveShortcut) with `arguments`, without a shell: a desktop
// entry of Type=Application by its Exec value, the arguments standing where it asks for files
// (DesktopExecWithArguments); a program directly. Anything else, and an application that is no
// existing file, is refused. `done` gets, on the application's thread, the reason it did not
// run (it could not start, or ended at once with a failing status: StartProgramThen), or an
// empty text.
void RunCommandLineThen(const std::string& application, const std::vector<std::string>& arguments,
                        std::function<void(std::string reason)> done);

// The launcher of the "Command Line" submenu: RunCommandLineThen with the row's arguments for
// the entry (CommandArguments: the path alone for a row of three fields). Messages name the row
// and its application.
class ShellCommandLauncher : public CommandLauncher {
 public:
  void Run(const CommandRow& row, const std::string& path, PathOpener::Done done) override;
};

}  // namespace hopp
