// THoppMain: opening the selected hits and their folders.
#include <QMessageBox>

#include "actions/hit_path.h"
#include "actions/open_actions.h"
#include "actions/open_shell_qt.h"
#include "app/hopp_main_ui.h"
#include "search/result_list_view_ui.h"

namespace hopp {

std::vector<std::string> THoppMain::SelectedPaths() const {
  std::vector<size_t> rows;
  for (int row : list_->SelectedRowsTopFirst()) rows.push_back(static_cast<size_t>(row));
  return SelectedHitPaths(session_.Index(), session_.Hits(),
                          static_cast<size_t>(session_.Page().first), rows);
}

void THoppMain::NOpenClick() {
  if (list_->IsEditingName()) return;
  ShellPathOpener opener;
  ReportOpenFailures(OpenPaths(SelectedPaths(), opener, recentDocs_));
}

void THoppMain::NOpenUpperFolderClick() {
  if (list_->IsEditingName()) return;
  ShellPathOpener opener;
  ReportOpenFailures(OpenUpperFolders(SelectedPaths(), opener, recentDocs_));
}

void THoppMain::ReportOpenFailures(const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  QString text;
  for (const auto& m : messages) text += QString::fromStdString(m) + "\n";
  ReportError(text.trimmed());
}

}  // namespace hopp
