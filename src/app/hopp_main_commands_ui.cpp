// THoppMain: the "Command Line" submenu and its shortcut keys.
#include <QPointer>

#include "actions/command_launch_qt.h"
#include "actions/command_menu_ui.h"
#include "actions/command_run.h"
#include "actions/open_question_ui.h"
#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"

namespace hopp {
namespace {

// Answers come back on the UI thread, later; they reach the batch only while the window,
// which owns the recent documents, lives.
class WindowCommandLauncher : public CommandLauncher {
 public:
  WindowCommandLauncher(QObject* window, CommandLauncher& launcher)
      : window_(window), launcher_(launcher) {}
  void Run(const CommandRow& row, const std::string& path, PathOpener::Done done) override {
    launcher_.Run(row, path, [window = window_, done = std::move(done)](std::string failure) {
      if (window) done(std::move(failure));
    });
  }

 private:
  QPointer<QObject> window_;
  CommandLauncher& launcher_;
};

ShellCommandLauncher shellLauncher;

}  // namespace

void THoppMain::ConnectCommandMenu() {
  // The rows' keys work on the result list and on the preview's location list, each on what
  // that list names.
  commandMenu_ = new CommandMenu(menus_.NCommand, {list_, preview_->Pane()->LocationList()}, this);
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
  const std::vector<std::string> paths = CurrentPaths(CurrentSelection());
  const std::optional<CommandRow> row =
      tag < settings_.CommadLine.size() ? ParseCommandRow(settings_.CommadLine[tag]) : std::nullopt;
  if (row && !GoAheadAfter(this, RunManyQuestion(row->name, paths.size()))) return;
  WindowCommandLauncher launcher(this, shellLauncher);
  RunCommandRow(settings_.CommadLine, tag, paths, launcher, recentDocs_,
                [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

}  // namespace hopp
