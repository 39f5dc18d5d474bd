// THoppMain: searching, rebuilding, paging, sorting and renaming through the result list.
#include <QHeaderView>

#include "actions/rename_hit.h"
#include "app/hopp_main_ui.h"
#include "app/rebuild_request.h"
#include "app/search_bar_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/columns.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_box_ui.h"
#include "shell/exact_path.h"

namespace hopp {

void THoppMain::RunSearch(const QString& query) {
  session_.RunSearch(query.toStdString(), edit1_->text().toStdString(), words_);
  UpdateStatusBar();
  if (isVisible() && IsCollapsed()) Expand();
}

void THoppMain::BScanClick() {
  if (rebuilder_->Running()) return;  // held off: one rebuild at a time
  panel1_->setEnabled(false);
  StartRebuild(true, {});
}

void THoppMain::RebuildWithoutSearch(std::function<void()> done) {
  if (rebuilder_->Running()) {
    rebuilder_->WhenIdle(std::move(done));
    return;
  }
  StartRebuild(false, std::move(done));
}

void THoppMain::StartRebuild(bool searchAfter, std::function<void()> done) {
  RebuildRequest request = RebuildRequestFor(settings_);
  // The column orders of a million entries take a second to sort: sorted on the worker, before
  // the index is shown, so that no column click waits for them.
  auto orders = std::make_shared<std::shared_ptr<HitOrders>>();
  auto prepare = [this, orders, threads = request.threads](const RebuildResult& result) {
    WorkerPool pool(threads);
    *orders = std::make_shared<HitOrders>(result.index, kinds_);
    (*orders)->BuildAll(pool);
  };
  auto ready = [this, searchAfter, orders](RebuildResult result) {
    IndexReady(std::move(result), std::move(*orders));
    panel1_->setEnabled(true);
    edit1_->selectAll();
    if (isVisible()) edit1_->setFocus();
    if (searchAfter && !edit1_->text().isEmpty()) RunSearch(edit1_->text());
  };
  const bool started =
      rebuilder_->RebuildIndex(std::move(request), std::move(ready), std::move(prepare));
  if (done) rebuilder_->WhenIdle(std::move(done));
  if (!started) panel1_->setEnabled(true);
}

void THoppMain::IndexReady(RebuildResult result, std::shared_ptr<HitOrders> orders) {
  reloadTimeMs_ = result.ReloadTimeMs;
  lastUpdate_ = result.LastUpdateTime;
  session_.SetIndex(std::move(result.index),
                    std::move(orders));  // the old hits go with the old index
  if (!result.error.empty()) ReportError(QString::fromStdString(result.error));
  emit rebuildFinished();
}

void THoppMain::ListView1Change(int row) {
  if (session_.State().ListBusy) return;
  const std::optional<uint32_t> entry = session_.EntryAtRow(row);
  if (!entry) return;
  const std::string path = GetExactPathName(session_.Index().FullPath(*entry));
  setWindowTitle(QString::fromStdString(path));
  fsample_->ShowFile(path);
  captionNamesRow_ = true;
}

void THoppMain::ListView1ColumnClick(int column) {
  const auto& columns = model_->Columns();
  if (column < 0 || column >= static_cast<int>(columns.size())) return;
  const std::optional<HitOrder> order =
      OrderForCaption(columns[column].caption, rowTexts_.captions);
  if (!order) return;
  session_.ColumnClick(column, *order);
}

bool THoppMain::ListView1Edited(int row, const std::string& newName) {
  const RenameResult renamed = RenameHitInPlace(session_, row, newName);
  if (!renamed.ok && !newName.empty()) ReportError(QString::fromStdString(renamed.error));
  return renamed.ok;  // on failure the row keeps its name
}

}  // namespace hopp
