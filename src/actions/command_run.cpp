/*
 * Runs a table row on a list of paths and finds the path the submenu is about. RunCommandRow
 * parses the row at the time of the run and passes it to OpenPaths wrapped as an opener, which
 * sends each Open on to the launcher.
 */
#include "actions/command_run.h"

#include <optional>

#include "actions/hit_path.h"

namespace hopp {

namespace {

// One row as an opener, so that its answers gather as those of "Open" do.
class RowOpener : public PathOpener {
 public:
  RowOpener(CommandLauncher& launcher, const CommandRow& row) : launcher_(launcher), row_(row) {}
  void Open(const std::string& path, Done done) override {
    launcher_.Run(row_, path, std::move(done));
  }

 private:
  CommandLauncher& launcher_;
  // Refers to a local of RunCommandRow, so the opener must not be used after that function
  // returns.
  const CommandRow& row_;
};

}  // namespace

void RunCommandRow(const std::vector<std::string>& table, size_t tag,
                   const std::vector<std::string>& paths, CommandLauncher& launcher,
                   RecentDocuments& recent, OpenReport report) {
  const std::optional<CommandRow> row =
      tag < table.size() ? ParseCommandRow(table[tag]) : std::nullopt;
  // The report is still called, with no messages, so the caller gets its answer.
  if (!row) return report({});
  RowOpener opener(launcher, *row);
  OpenPaths(paths, opener, recent, std::move(report));
}

std::string CommandMenuPath(const ActionSelection& selection, std::optional<size_t> focusedRow) {
  switch (selection.focus) {
    case ActionFocus::ResultList: {
      if (selection.index == nullptr || selection.hits == nullptr || selection.selectedRows.empty())
        return {};
      const size_t row = focusedRow.value_or(selection.selectedRows.front());
      // Rows count from the top of the page: with a page starting at hit 200, row 3 is hit 203.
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
