// THoppMain: the live index, which keeps the list up to date with the disk between rebuilds.
#include <utility>

#include <QItemSelectionModel>

#include "actions/hit_path.h"
#include "app/hopp_main_ui.h"
#include "app/rebuild_request.h"
#include "app/status_bar_ui.h"
#include "base/errors.h"
#include "options/options_dialog_ui.h"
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

THoppMain::KeptRows THoppMain::KeepListRows() const {
  // More chosen rows than this (but not all) are let go: finding them again by path costs the
  // window a frame at every change.
  constexpr size_t kMaxKeptRows = 10000;
  KeptRows kept;
  const QItemSelectionModel* selection = list_->selectionModel();
  if (!selection || !selection->hasSelection()) return kept;
  if (const std::optional<uint32_t> entry = session_.EntryAtRow(list_->currentIndex().row()))
    kept.current = session_.Index().FullPath(*entry);
  const std::vector<int> chosen = list_->SelectedRowsTopFirst();
  kept.all = static_cast<int>(chosen.size()) == model_->rowCount();
  if (kept.all || chosen.size() > kMaxKeptRows) return kept;
  std::vector<size_t> rows(chosen.begin(), chosen.end());
  const size_t first = static_cast<size_t>(session_.Page().first);
  kept.selected = SelectedHitPaths(session_.Index(), session_.Hits(), first, rows);
  return kept;
}

void THoppMain::RestoreListRows(const KeptRows& kept) {
  if (!kept.all && kept.selected.empty() && kept.current.empty()) return;
  const FileIndex& index = session_.Index();
  const size_t first = static_cast<size_t>(session_.Page().first);
  const size_t count = static_cast<size_t>(session_.Page().count);
  const std::vector<size_t> current =
      RowsOfHitPaths(index, session_.Hits(), first, count, {kept.current});
  if (!current.empty())
    list_->selectionModel()->setCurrentIndex(
        model_->index(static_cast<int>(current.front()), kNameColumn),
        QItemSelectionModel::NoUpdate);
  if (kept.all) {
    list_->selectAll();
    return;
  }
  QItemSelection rows;
  for (size_t row : RowsOfHitPaths(index, session_.Hits(), first, count, kept.selected))
    rows.select(model_->index(static_cast<int>(row), 0),
                model_->index(static_cast<int>(row), model_->columnCount() - 1));
  list_->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void THoppMain::WatchStatusChanged() {
  form2_->SetWatchNotice(QString::fromStdString(liveFollower_.Notice()));
  UpdateStatusBar();
}

}  // namespace hopp
