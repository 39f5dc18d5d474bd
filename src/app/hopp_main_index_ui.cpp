// THoppMain: its index part wired to the search bar, the result list and the status bar.
#include <QItemSelectionModel>
#include <utility>

#include "app/hopp_main_ui.h"
#include "app/options_part_ui.h"
#include "app/search_bar_ui.h"
#include "app/window_index.h"
#include "options/options_dialog_ui.h"
#include "search/columns.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_box_ui.h"

namespace hopp {

// Joins the index part to the widgets around it: the callbacks filled in here are moved into the
// new WindowIndex, which reads and changes the search bar, the list and the status bar through
// them. They look up the window's members when they run, so options_ must be set by the time a
// watch notice arrives, while rebuilder_ is dereferenced here and must already exist. Rebuild
// starts and ends go out as the window's own signals.
void THoppMain::BuildWindowIndex() {
  WindowIndex::Window window;
  window.enableSearchBar = [this](bool enabled) { panel1_->setEnabled(enabled); };
  window.selectSearchText = [this] {
    edit1_->selectAll();
    if (isVisible()) edit1_->setFocus();
  };
  window.searchAgain = [this] {
    if (!edit1_->text().isEmpty()) RunSearch(edit1_->text());
  };
  window.readRows = [this] {
    // With no current index the second value is -1.
    return WindowIndex::ListRows{list_->SelectedRowsTopFirst(), list_->currentIndex().row()};
  };
  window.restoreRows = [this](const FoundRows& found) {
    // NoUpdate moves the current row without touching the selection, which is restored separately
    // below.
    if (found.current)
      list_->selectionModel()->setCurrentIndex(
          model_->index(static_cast<int>(*found.current), kNameColumn),
          QItemSelectionModel::NoUpdate);
    if (found.all) return list_->selectAll();
    if (found.chosen.empty()) return;
    QItemSelection rows;
    for (size_t row : found.chosen)
      rows.select(model_->index(static_cast<int>(row), 0),
                  model_->index(static_cast<int>(row), model_->columnCount() - 1));
    // One call for all ranges: rows 2 and 5 make two full-width ranges, added to whatever is
    // already selected.
    list_->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  window.updateStatusBar = [this] { UpdateStatusBar(); };
  window.showWatchNotice = [this](const std::string& notice) {
    options_->Form2()->SetWatchNotice(QString::fromStdString(notice));
  };
  window.reportError = [this](const std::string& message) {
    ReportError(QString::fromStdString(message));
  };
  window.rebuildStarted = [this] { emit rebuildStarted(); };
  window.rebuildFinished = [this] { emit rebuildFinished(); };
  index_ = std::make_unique<WindowIndex>(session_, searcher_, *rebuilder_, settings_, kinds_,
                                         pool_.size(), UiPost(), std::move(window));
}

}  // namespace hopp
