// THoppMain: the live index, which keeps the list up to date with the disk between rebuilds.
#include <utility>

#include <QItemSelectionModel>

#include "actions/kept_rows.h"
#include "app/hopp_main_ui.h"
#include "app/options_part_ui.h"
#include "app/status_bar_ui.h"
#include "base/errors.h"
#include "options/options_dialog_ui.h"
#include "options/rebuild_request.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"

namespace hopp {

void THoppMain::FollowChanges() {
  try {
    liveFollower_.Follow(settings_.WatchChanges);
  } catch (const UserError& e) {
    ReportError(e.what());
  }
}

void THoppMain::LiveIndexUpdated(LiveFollower::Update update) {
  // A file made or gone anywhere below the targets must not take the user's rows away.
  const KeptRows kept = KeepListRows();
  session_.UpdateIndex(std::move(update.index), std::move(update.result));
  RestoreListRows(kept);
  PublishIndex();  // hopp-find asks the running copy: it gets the new index at once
  UpdateStatusBar();
}

KeptRows THoppMain::KeepListRows() const {
  return KeepRows(session_.Index(), session_.Hits(), session_.Page(), list_->SelectedRowsTopFirst(),
                  list_->currentIndex().row());
}

void THoppMain::RestoreListRows(const KeptRows& kept) {
  const FoundRows found = FindKeptRows(session_.Index(), session_.Hits(), session_.Page(), kept);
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
  list_->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void THoppMain::WatchStatusChanged() {
  options_->Form2()->SetWatchNotice(QString::fromStdString(liveFollower_.Notice()));
  UpdateStatusBar();
}

}  // namespace hopp
