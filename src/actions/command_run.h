#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "actions/command_rows.h"
#include "actions/current_paths.h"
#include "actions/open_actions.h"
#include "shell/shell_services.h"

namespace hopp {

// Starts one command row on one entry (RunCommandLine in the services layer).
class CommandLauncher {
 public:
  virtual ~CommandLauncher() = default;
  // `done` is called once, on the caller's thread, possibly before Run returns: with an empty
  // text when the application runs (or ran well), otherwise a message for the user that names
  // the application and the reason.
  virtual void Run(const CommandRow& row, const std::string& path, PathOpener::Done done) = 0;
};

// The row at position `tag` of `table` on every path, top first; once all have answered, each
// path it ran on joins the recent documents and `report` gets the messages in path order (as
// OpenPaths). The row's patterns are not checked: a shortcut runs its row on whatever is
// selected. A tag past the table or on a skipped row runs nothing. A failure does not stop the
// other paths.
void RunCommandRow(const std::vector<std::string>& table, size_t tag,
                   const std::vector<std::string>& paths, CommandLauncher& launcher,
                   RecentDocuments& recent, OpenReport report);

// The entry the "Command Line" submenu is about: in the result list, the row with the focus
// mark (`focusedRow`, a row of the page) when rows are selected, else the first selected row;
// in the location list its path. Empty when nothing is selected.
std::string CommandMenuPath(const ActionSelection& selection, std::optional<size_t> focusedRow);

}  // namespace hopp
