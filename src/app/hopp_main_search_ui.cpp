// THoppMain: searching, rebuilding, paging, sorting and renaming through the result list.
#include <QHeaderView>
#include <utility>

#include "actions/rename_hit.h"
#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/search_bar_ui.h"
#include "base/heap_trim.h"
#include "options/rebuild_request.h"
#include "preview/preview_pane_ui.h"
#include "search/columns.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_box_ui.h"
#include "shell/exact_path.h"
#include "shell/shortcut.h"

namespace hopp {

void THoppMain::RunSearch(const QString& query) {
  // Hits of an index being replaced (at the first start: of none at all) are asked again over
  // the new one, or a search typed at once would say that nothing exists.
  if (rebuilder_->Running()) searchedDuringRebuild_ = true;
  const std::string text = query.toStdString();
  const std::string boxText = edit1_->text().toStdString();
  session_.SetLastQueryText(text);
  // A long search runs on the searcher's worker: the list keeps the previous hits until it is in,
  // and a newer Enter stops it.
  searcher_.Run(
      session_.NewestIndex(), text,
      [this, boxText](uint64_t, SearchResult result) {
        if (session_.ShowSearchResult(std::move(result), boxText, words_)) SearchShown();
      },
      [this, query] { RunSearch(query); });  // the changes on disk came first: asked again
}

void THoppMain::SearchShown() {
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
  auto ready = [this, searchAfter](RebuildResult result) {
    IndexReady(std::move(result));
    panel1_->setEnabled(true);
    edit1_->selectAll();
    if (isVisible()) edit1_->setFocus();
    const bool searchAgain = searchAfter || std::exchange(searchedDuringRebuild_, false);
    if (searchAgain && !edit1_->text().isEmpty()) RunSearch(edit1_->text());
  };
  liveFollower_.RebuildStarted();
  const bool started = rebuilder_->RebuildIndex(std::move(request), std::move(ready));
  if (done) rebuilder_->WhenIdle(std::move(done));
  if (!started) panel1_->setEnabled(true);
  if (started) emit rebuildStarted();
}

void THoppMain::IndexReady(RebuildResult result) {
  reloadTimeMs_ = result.ReloadTimeMs;
  lastUpdate_ = result.LastUpdateTime;
  // The old hits go with the old index; the column orders are built after the swap.
  searcher_.Forget();  // stopped: their hits would be of the old index
  firstIndexIn_ = true;
  LiveRules rules =
      result.error.empty()
          ? RulesOfPlan(result.plan, RebuildRequestFor(settings_).options, pool_.size())
          : LiveRules{};
  rules.walkStarted = result.WalkStartTime;
  liveFollower_.Rebuilt(std::move(rules));
  session_.SetIndex(std::move(result.index));
  FollowChanges();
  ReturnFreedMemory();
  if (!result.error.empty()) ReportError(QString::fromStdString(result.error));
  emit rebuildFinished();
}

void THoppMain::ListView1Change(int row) {
  if (session_.State().ListBusy) return;
  const std::optional<uint32_t> entry = session_.EntryAtRow(row);
  if (!entry) return;
  const std::string path = GetExactPathName(session_.Index().FullPath(*entry));
  setWindowTitle(QString::fromStdString(path));
  // A link (or a desktop entry of Type=Link) is previewed as what it points to.
  preview_->Pane()->ShowFile(ResolveShortcut(path));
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
