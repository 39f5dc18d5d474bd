// THoppMain: the live index, which keeps the list up to date with the disk between rebuilds.
#include <utility>

#include <QItemSelectionModel>

#include "actions/kept_rows.h"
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

void THoppMain::WatchStatusChanged(const WatchStatus& status) {
  const std::string notice = WatchNotice(status);
  if (notice == watchNotice_) return;
  watchNotice_ = notice;
  form2_->SetWatchNotice(QString::fromStdString(notice));
  UpdateStatusBar();
}

}  // namespace hopp
