#include "actions/command_run.h"

#include <optional>

#include "actions/hit_path.h"
#include "actions/open_actions.h"

namespace hopp {

std::vector<std::string> RunCommandRow(const std::vector<std::string>& table, size_t tag,
                                       const std::vector<std::string>& paths,
                                       CommandLauncher& launcher, RecentDocuments& recent) {
  if (tag >= table.size()) return {};
  const std::optional<CommandRow> row = ParseCommandRow(table[tag]);
  if (!row) return {};
  return StartEachAndRemember(
      paths, [&](const std::string& path) { return launcher.Run(*row, path); }, recent);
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
