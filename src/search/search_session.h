#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/kind_table.h"
#include "search/hit_orders.h"
#include "search/page_window.h"
#include "search/query.h"
#include "search/word_list.h"

namespace hopp {

// The search state the window keeps between searches.
struct SearchState {
  std::string LastQueryText;
  std::string SearchText;  // box text of the last search that showed a row
  bool ListBusy = false;
  int SortColumnIndex = 2;
  bool SortReversed = false;
};

// One index and the hits of the last search over it, with the page of them shown as rows.
// Row r of the result list is hit Page().first + r.
class SearchSession {
 public:
  SearchSession(KindTable& kinds, WorkerPool& pool) : kinds_(kinds), pool_(pool) {}

  // A new index: every hit of the old one is dropped with it. `orders`, built beside the
  // index, saves building them when a column is first clicked.
  void SetIndex(std::shared_ptr<FileIndex> index, std::shared_ptr<HitOrders> orders = nullptr);
  const FileIndex& Index() const { return *index_; }
  const KindTable& Kinds() const { return kinds_; }
  const HitList& Hits() const { return hits_; }
  SearchState& State() { return state_; }
  const SearchState& State() const { return state_; }
  PagingState& Paging() { return paging_; }
  const PageWindow& Page() const { return page_; }
  int64_t ListUpCount() const { return listUpCount_; }
  void SetListUpCount(int64_t count) { listUpCount_ = count; }

  // Searches `query` and shows the first page. The box text joins the word list when a row is
  // shown and leaves it when none is.
  void RunSearch(std::string_view query, std::string_view boxText, WordList& words);
  // Rebuilds the page from PageStart; `all` puts every hit on it.
  const PageWindow& FillPage(bool all);
  const PageWindow& PageButtonClick(PageButton button);
  const PageWindow& ShowAllClick();
  // Sorts every hit by the column's order and shows the first page.
  const PageWindow& ColumnClick(int column, HitOrder order);
  // Empties the hits and rows.
  void ClearHits();

  // The entry shown in a row of the current page; rows outside it give nothing.
  std::optional<uint32_t> EntryAtRow(int64_t row) const;

  // Keyboard paging at the page edges: Up on the first row and Down on the last.
  bool PageUpFromFirstRow();   // false when already on the first page
  bool PageDownFromLastRow();  // only when a whole further page exists

  // Renames a hit's entry after the file itself was renamed; the name orders are redone.
  void RenameEntry(uint32_t entry, std::string_view newName);

 private:
  HitOrders& Orders();

  KindTable& kinds_;
  WorkerPool& pool_;
  std::shared_ptr<FileIndex> index_ = std::make_shared<FileIndex>();
  std::shared_ptr<HitOrders> orders_;
  HitList hits_;
  SearchState state_;
  PagingState paging_;
  PageWindow page_;
  int64_t listUpCount_ = 20;
};

}  // namespace hopp
