#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/kind_table.h"
#include "search/hit_orders.h"
#include "search/order_builder.h"
#include "search/page_window.h"
#include "search/query.h"
#include "search/searcher.h"
#include "search/word_list.h"

namespace hopp {

// Every search sorts as if the column at this position had been clicked last, whatever field
// that column shows: a first click on it after a search gives its reversed direction.
inline constexpr int kSortColumnAfterSearch = 2;

// The search state kept between searches. Only SearchSession writes it; everyone else reads.
struct SearchState {
  std::string LastQueryText;  // last text searched, or last looked up for completion
  std::string SearchText;     // box text of the last search that showed a row
  bool ListBusy = false;      // set while listeners refill the rows: row changes are not the user's
  int SortColumnIndex = kSortColumnAfterSearch;
  bool SortReversed = false;
};

// What changed in the session, for its listeners.
struct SessionChange {
  enum class Kind {
    Rows,   // the page shows other rows (search, sort, page step, new index, hits cleared)
    Entry,  // one entry's name changed; the rows are the same
  };
  Kind kind = Kind::Rows;
  uint32_t entry = 0;  // for Entry
};

// One index and the hits of the last search over it, with the page of them shown as rows.
// Row r of the result list is hit Page().first + r. It owns the SearchState; every change of
// hits, page or entry is announced to the listeners, so that no caller refreshes rows itself.
class SearchSession {
 public:
  using Listener = std::function<void(const SessionChange&)>;
  using ListenerId = uint64_t;

  SearchSession(KindTable& kinds, WorkerPool& pool) : kinds_(kinds), pool_(pool) {}
  ~SearchSession();
  SearchSession(const SearchSession&) = delete;
  SearchSession& operator=(const SearchSession&) = delete;

  // Listeners run on the session's thread, in the order they were added, while ListBusy is set.
  ListenerId AddListener(Listener listener);
  void RemoveListener(ListenerId id);

  // From the next index on, its column orders are built on a thread of their own as soon as it
  // is set, instead of on a column's first click; a click whose order is not built yet sorts
  // once it is, the rows keeping their order meanwhile. `post` runs work on the session's thread.
  using Post = std::function<void(std::function<void()>)>;
  void BuildOrdersInBackground(unsigned threads, Post post);
  // A column click waits for its order to be built.
  bool SortPending() const { return pendingSort_.has_value(); }
  // The current index's orders are still being built in the background.
  bool OrdersBuilding() const { return builder_ && !builder_->Done(); }

  // A new index: every hit of the old one is dropped with it. `orders`, built beside the
  // index, saves building them when a column is first clicked.
  void SetIndex(std::shared_ptr<FileIndex> index, std::shared_ptr<HitOrders> orders = nullptr);
  // A newer state of the current index (files changed on disk): the shown search runs again
  // over it, its hits keep their order and the page stays where it was as far as they reach.
  // `result`, when given, holds the hits of ShownQuery() over `index`, searched elsewhere.
  // While rows are held (HoldShownRows) `index` only waits for the next search.
  void UpdateIndex(std::shared_ptr<FileIndex> index, std::optional<SearchResult> result = {});
  // The query whose hits are shown; none before a search or after the hits were cleared.
  const std::optional<std::string>& ShownQuery() const { return shownQuery_; }
  // The index the shown hits belong to.
  const FileIndex& Index() const { return *index_; }
  std::shared_ptr<const FileIndex> SharedIndex() const { return index_; }
  // The newest index: the one a search runs over, other programs' queries read and the next
  // UpdateIndex follows. It is Index() but while HoldShownRows keeps an older one shown.
  std::shared_ptr<const FileIndex> NewestIndex() const { return newest_ ? newest_ : index_; }

  // The user deleted files of shown rows: until the next search (or a new index from a
  // rebuild, or the hits being cleared) the shown hits stay those of the current index, the
  // gone ones listed still, and each UpdateIndex only keeps its index for that search.
  void HoldShownRows();
  const KindTable& Kinds() const { return kinds_; }
  const HitList& Hits() const { return hits_; }
  const SearchState& State() const { return state_; }
  const PagingState& Paging() const { return paging_; }
  const PageWindow& Page() const { return page_; }
  int64_t ListUpCount() const { return listUpCount_; }
  void SetListUpCount(int64_t count) { listUpCount_ = count; }

  // The search box looked `text` up for completion.
  void SetLastQueryText(std::string_view text) { state_.LastQueryText = std::string(text); }
  // The box text that the settings file kept from the last session.
  void RestoreSearchText(std::string_view text) { state_.SearchText = std::string(text); }

  // Searches `query` and shows the first page. The box text joins the word list when a row is
  // shown and leaves it when none is.
  void RunSearch(std::string_view query, std::string_view boxText, WordList& words);
  // Shows a result computed elsewhere, as RunSearch does; false, and nothing changes, when it
  // is over another index than the newest one (a newer one came meanwhile).
  bool ShowSearchResult(SearchResult result, std::string_view boxText, WordList& words);
  const PageWindow& PageButtonClick(PageButton button);
  const PageWindow& ShowAllClick();
  // Sorts every hit by the column's order and shows the first page (at once, or once the order
  // is built when it is being built in the background).
  const PageWindow& ColumnClick(int column, HitOrder order);
  // Empties the hits and rows.
  void ClearHits();

  // The entry shown in a row of the current page; rows outside it give nothing.
  std::optional<uint32_t> EntryAtRow(int64_t row) const;

  // Keyboard paging at the page edges: Up on the first row and Down on the last.
  bool PageUpFromFirstRow();   // false when already on the first page
  bool PageDownFromLastRow();  // only when a whole further page exists

  // Renames a hit's entry after the file itself was renamed; the name orders are redone. The
  // renamed index is a copy: searches and order builders may still be reading the old one.
  // Until the next search the entry stays among the hits of every UpdateIndex, under its new
  // name, even where the search would no longer find it.
  void RenameEntry(uint32_t entry, std::string_view newName);

 private:
  HitOrders& Orders();
  void StartOrderBuilder();
  void OrderBuilt(const HitOrders* orders, HitOrder order);
  void SortNow(int column, HitOrder order, bool reversed, bool keepPage = false);
  // Rebuilds the page from PageStart; `all` puts every hit on it.
  void FillPage(bool all);
  void Announce(const SessionChange& change);
  // Ends HoldShownRows: the newest index becomes the current one, its orders unbuilt.
  void ReleaseHeldRows();
  // Makes `index` the current one with its orders yet to build; hits are left as they are.
  void AdoptIndex(std::shared_ptr<FileIndex> index);

  KindTable& kinds_;
  WorkerPool& pool_;
  std::shared_ptr<FileIndex> index_ = std::make_shared<FileIndex>();
  std::shared_ptr<FileIndex> newest_;  // while rows are held: the newest UpdateIndex's index
  bool holdingRows_ = false;
  std::shared_ptr<HitOrders> orders_;
  struct PendingSort {
    int column;
    HitOrder order;
    bool reversed;
    bool keepPage = false;  // an index update re-sorts: the page stays
  };
  std::optional<PendingSort> pendingSort_;
  std::optional<std::string> shownQuery_;  // the search whose hits are shown
  std::vector<std::string> renamedPaths_;  // renamed in place since that search: kept listed
  std::optional<HitOrder> sortOrder_;      // their order when a column sorted them
  unsigned builderThreads_ = 0;
  Post post_;  // set when orders are built in the background
  std::unique_ptr<OrderBuilder> builder_;
  std::array<bool, 5> builtSeen_{};  // the builder's notices that reached this thread
  std::vector<std::unique_ptr<OrderBuilder>> retired_;  // stopped, finishing their last order
  HitList hits_;
  SearchState state_;
  PagingState paging_;
  PageWindow page_;
  int64_t listUpCount_ = 20;
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId nextListenerId_ = 1;
};

}  // namespace hopp
