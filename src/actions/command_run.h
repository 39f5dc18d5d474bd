#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "actions/command_rows.h"
#include "shell/shell_services.h"

namespace hopp {

// Starts one command row on one entry (RunCommandLine in the services layer).
class CommandLauncher {
 public:
  virtual ~CommandLauncher() = default;
  // Empty when the application was started; otherwise a message for the user that names the
  // application and the reason.
  virtual std::string Run(const CommandRow& row, const std::string& path) = 0;
};

// The row at position `tag` of `table` on every path, top first; each path it started on joins
// the recent documents. The row's patterns are not checked: a shortcut runs its row on
// whatever is selected. A tag past the table or on a skipped row runs nothing. A failure does
// not stop the other paths; the messages are returned in path order.
std::vector<std::string> RunCommandRow(const std::vector<std::string>& table, size_t tag,
                                       const std::vector<std::string>& paths,
                                       CommandLauncher& launcher, RecentDocuments& recent);

}  // namespace hopp
