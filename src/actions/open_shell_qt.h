#pragma once
#include <functional>
#include <string>
#include <vector>

#include "actions/open_actions.h"

namespace hopp {

// The single place where the desktop is asked to open something. `file` first goes through
// ResolveShortcut; then:
// - a folder or a document goes to the desktop's default handler (xdg-open, one argument);
// - a desktop entry of Type=Application is launched by its Exec value (DesktopExecCommands)
//   with `parameter` as its file, in its Path folder, through x-terminal-emulator -e when it
//   asks for a terminal and one is installed; one of Type=Link with a remote URL opens the URL;
// - an executable (a regular file with the owner's execute bit that is a program: ELF or "#!")
//   is started directly with `parameter` as its one argument.
// `parameter` is used only when it names something that exists. Nothing runs through a shell.
// A program or an application that cannot start (its Exec program missing) fails at once;
// the default handler is watched on a worker for a few seconds, so that its exit status and
// message ("no method available") come back as the failure; one still running then counts as
// opened. Nothing waits: `done` gets an empty text when it opened, otherwise a message for the
// user that names the file and the reason, on the UI thread, once, possibly before
// ShellOpenThen returns.
void ShellOpenThen(const std::string& parameter, const std::string& file,
                   std::function<void(std::string failure)> done);

// ShellOpenThen with any number of files for a desktop entry or a program (Send To): all of
// them through %F and %U, one launch each through %f and %u, as arguments of a program.
void ShellOpenWithFilesThen(const std::vector<std::string>& files, const std::string& file,
                            std::function<void(std::string failure)> done);

// ShellOpenThen without a parameter, for OpenPaths and OpenUpperFolders.
class ShellPathOpener : public PathOpener {
 public:
  void Open(const std::string& path, Done done) override {
    ShellOpenThen({}, path, std::move(done));
  }
};

}  // namespace hopp
