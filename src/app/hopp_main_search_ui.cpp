// THoppMain: searching, paging, sorting and renaming through the result list.
#include <QHeaderView>
#include <utility>

#include "actions/rename_hit.h"
#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/window_index.h"
#include "app/window_presence_ui.h"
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
  index_->SearchAsked();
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
  if (isVisible() && presence_->IsCollapsed()) presence_->Expand();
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
