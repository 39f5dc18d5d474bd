#include "actions/command_run.h"

#include <optional>

#include "actions/hit_path.h"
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

std::string CommandMenuPath(const ActionSelection& selection, std::optional<size_t> focusedRow) {
  switch (selection.focus) {
    case ActionFocus::ResultList: {
      if (selection.index == nullptr || selection.hits == nullptr || selection.selectedRows.empty())
        return {};
      const size_t row = focusedRow.value_or(selection.selectedRows.front());
      const size_t position = selection.pageStart + row;
      if (position >= selection.hits->size()) return {};
      return GetHitPath(*selection.index, *selection.hits, position);
    }
    case ActionFocus::LocationList:
      return selection.locationPath;
    case ActionFocus::None:
      break;
  }
  return {};
}

}  // namespace hopp
