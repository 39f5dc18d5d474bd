// THoppMain: the "Command Line" submenu and its shortcut keys.
#include "actions/command_launch_qt.h"
#include "actions/command_menu_ui.h"
#include "actions/command_run.h"
#include "app/hopp_main_ui.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"

namespace hopp {

void THoppMain::ConnectCommandMenu() {
  // The rows' keys work on the result list and on the preview's location list, each on what
  // that list names.
  commandMenu_ = new CommandMenu(menus_.NCommand, {list_, fsample_->LocationList()}, this);
  commandMenu_->currentPath = [this] {
    const QModelIndex focused = list_->currentIndex();
    return CommandMenuPath(CurrentSelection(),
                           focused.isValid() ? std::optional<size_t>(focused.row()) : std::nullopt);
  };
  connect(commandMenu_, &CommandMenu::runRequested, this, &THoppMain::RunCommandRowClick);
}

void THoppMain::BuildCommandMenu() {
  commandMenu_->Build(settings_.CommadLine, QString::fromStdString(slots_.None));
}

void THoppMain::RunCommandRowClick(size_t tag) {
  ShellCommandLauncher launcher;
  ReportOpenFailures(RunCommandRow(settings_.CommadLine, tag, CurrentPaths(CurrentSelection()),
                                   launcher, recentDocs_));
}

}  // namespace hopp
