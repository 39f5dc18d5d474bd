#include "actions/command_run.h"

#include <optional>

#include "base/errors.h"

namespace hopp {

std::vector<std::string> RunCommandRow(const std::vector<std::string>& table, size_t tag,
                                       const std::vector<std::string>& paths,
                                       CommandLauncher& launcher, RecentDocuments& recent) {
  std::vector<std::string> failures;
  if (tag >= table.size()) return failures;
  const std::optional<CommandRow> row = ParseCommandRow(table[tag]);
  if (!row) return failures;
  for (const std::string& path : paths) {
    std::string failure = launcher.Run(*row, path);
    if (!failure.empty()) {
      failures.push_back(std::move(failure));
      continue;
    }
    try {
      recent.AddToRecentDocs(path);
    } catch (const UserError& error) {
      failures.emplace_back(error.what());
    }
  }
  return failures;
}

}  // namespace hopp
