// THoppMain: the live index, which keeps the list up to date with the disk between rebuilds.
#include <utility>

#include <QItemSelectionModel>

#include "actions/hit_path.h"
#include "app/hopp_main_ui.h"
#include "app/status_bar_ui.h"
#include "base/errors.h"
#include "options/options_dialog_ui.h"
#include "options/rebuild_request.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"

namespace hopp {

void THoppMain::FollowChanges() {
  if (!settings_.WatchChanges) {
    liveIndex_.reset();
    if (liveQueryListener_) session_.RemoveListener(std::exchange(liveQueryListener_, 0));
    WatchStatusChanged({});
    return;
  }
  if (!liveIndex_) {
    // Runs on the live index's thread: the shown search is done there, off the window's.
    auto updated = [this](std::shared_ptr<FileIndex> index, uint64_t generation) {
      std::optional<std::string> query;
      {
        const std::lock_guard lock(liveQueryMutex_);
        query = liveQuery_;
      }
      std::optional<SearchResult> result;
      if (query) result = SearchIndex(index, *query, livePool_);
      QMetaObject::invokeMethod(
          this,
          [this, index = std::move(index), generation, result = std::move(result)]() mutable {
            LiveIndexUpdated(std::move(index), generation, std::move(result));
          },
          Qt::QueuedConnection);
    };
    try {
      liveIndex_ = std::make_unique<LiveIndex>(
          kinds_, LiveIndex::Options{},
          [this](std::function<void()> task) {
            QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
          },
          std::move(updated), [this](const WatchStatus& status) { WatchStatusChanged(status); });
    } catch (const UserError& e) {
      ReportError(e.what());
      return;
    }
    liveQueryListener_ = session_.AddListener([this](const SessionChange&) {
      const std::lock_guard lock(liveQueryMutex_);
      liveQuery_ = session_.ShownQuery();
    });
    const std::lock_guard lock(liveQueryMutex_);
    liveQuery_ = session_.ShownQuery();
  }
  liveIndex_->SetBase(session_.NewestIndex(), liveRules_, indexGeneration_);
}

void THoppMain::LiveIndexUpdated(std::shared_ptr<FileIndex> index, uint64_t generation,
                                 std::optional<SearchResult> result) {
  if (generation != indexGeneration_ || !liveIndex_) return;  // a rebuild's index came meanwhile
  std::shared_ptr<const FileIndex> previous = session_.NewestIndex();
  // A file made or gone anywhere below the targets must not take the user's rows away.
  const KeptRows kept = KeepListRows();
  session_.UpdateIndex(std::move(index), std::move(result));
  RestoreListRows(kept);
  PublishIndex();  // hopp-find asks the running copy: it gets the new index at once
  UpdateStatusBar();
  liveIndex_->Retire(std::move(previous));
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

void THoppMain::WatchStatusChanged(const WatchStatus& status) {
  const std::string notice = WatchNotice(status);
  if (notice == watchNotice_) return;
  watchNotice_ = notice;
  form2_->SetWatchNotice(QString::fromStdString(notice));
  UpdateStatusBar();
}

}  // namespace hopp
