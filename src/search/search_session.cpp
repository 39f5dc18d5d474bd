#include "search/search_session.h"

#include <algorithm>
#include <utility>

#include "base/text_case.h"
#include "search/name_scan.h"

namespace hopp {
namespace {

// Adds the entries at `paths` that `hits` (newest first) lacks, each where its age puts it. The
// name is looked for by the scan, which is as fast as a search, not entry by entry.
void AddEntriesAtPaths(const FileIndex& index, const std::vector<std::string>& paths, HitList& hits,
                       WorkerPool& pool) {
  for (const std::string& path : paths) {
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    for (uint32_t entry : EntriesNamed(index, LowerCase(name), pool)) {
      if (index.FullPath(entry) != path) continue;
      const auto at = std::lower_bound(hits.begin(), hits.end(), entry);
      if (at == hits.end() || *at != entry) hits.insert(at, entry);
      break;
    }
  }
}

}  // namespace

SearchSession::ListenerId SearchSession::AddListener(Listener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void SearchSession::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& listener) { return listener.first == id; });
}

void SearchSession::Announce(const SessionChange& change) {
  // Saved rather than cleared afterwards: a listener may cause a nested announcement, and the flag
  // must stay set until the outermost one ends.
  const bool wasBusy = state_.ListBusy;
  state_.ListBusy = true;
  // By id, so that a listener that removes another (or itself) is safe.
  std::vector<ListenerId> ids;
  for (const auto& listener : listeners_) ids.push_back(listener.first);
  for (ListenerId id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const auto& listener) { return listener.first == id; });
    if (it == listeners_.end()) continue;
    Listener call = it->second;  // the vector may change while it runs
    call(change);
  }
  state_.ListBusy = wasBusy;
}

SearchSession::~SearchSession() {
  if (builder_) builder_->Stop();
  for (auto& retired : retired_) retired->Stop();
}

void SearchSession::BuildOrdersInBackground(unsigned threads, Post post) {
  builderThreads_ = threads;
  post_ = std::move(post);
}

void SearchSession::SetIndex(std::shared_ptr<FileIndex> index, std::shared_ptr<HitOrders> orders) {
  holdingRows_ = false;
  newest_.reset();
  index_ = index ? std::move(index) : std::make_shared<FileIndex>();
  orders_ = std::move(orders);
  StartOrderBuilder();
  ClearHits();
}

void SearchSession::HoldShownRows() {
  if (shownQuery_) holdingRows_ = true;
}

void SearchSession::ReleaseHeldRows() {
  holdingRows_ = false;
  if (newest_) AdoptIndex(std::exchange(newest_, nullptr));
}

void SearchSession::AdoptIndex(std::shared_ptr<FileIndex> index) {
  index_ = std::move(index);
  orders_.reset();
  StartOrderBuilder();
}

void SearchSession::StartOrderBuilder() {
  if (builder_) {
    builder_->Stop();  // its orders belong to an index that is gone
    retired_.push_back(std::move(builder_));
  }
  std::erase_if(retired_, [](const auto& retired) { return retired->Done(); });
  // Notices from the old builder say nothing about the new orders; keeping them would make a click
  // sort before its order is ready.
  builtSeen_ = {};
  builtSeen_[static_cast<size_t>(HitOrder::Time)] = true;  // the index's own list
  if (!post_) return;
  // Orders() also creates orders_ when it is null, so this call must precede the builder. The raw
  // pointer serves only as an identity to compare in OrderBuilt.
  const HitOrders* orders = &Orders();
  builder_ = std::make_unique<OrderBuilder>(
      orders_, builderThreads_, [this, orders, post = post_](HitOrder order) {
        // The notice is posted to the session's thread, so builtSeen_ and pendingSort_ need no
        // lock.
        post([this, orders, order] { OrderBuilt(orders, order); });
      });
}

void SearchSession::OrderBuilt(const HitOrders* orders, HitOrder order) {
  if (orders != orders_.get()) return;
  builtSeen_[static_cast<size_t>(order)] = true;
  if (!pendingSort_ || pendingSort_->order != order) return;
  // Copied and cleared before sorting, because SortNow announces and listeners must no longer see
  // a pending sort.
  const PendingSort sort = *pendingSort_;
  pendingSort_.reset();
  SortNow(sort.column, sort.order, sort.reversed, sort.keepPage);
}

void SearchSession::ClearHits() {
  ReleaseHeldRows();
  pendingSort_.reset();
  shownQuery_.reset();
  renamedPaths_.clear();
  sortOrder_.reset();
  hits_.clear();
  paging_.pageStart = 0;
  page_ = {};
  Announce({});
}

HitOrders& SearchSession::Orders() {
  if (!orders_) orders_ = std::make_shared<HitOrders>(index_, kinds_);
  return *orders_;
}

void SearchSession::RunSearch(std::string_view query, std::string_view boxText, WordList& words) {
  ReleaseHeldRows();
  state_.LastQueryText = std::string(query);
  ShowSearchResult(Searcher::Search(index_, query, pool_), boxText, words);
}

bool SearchSession::ShowSearchResult(SearchResult result, std::string_view boxText,
                                     WordList& words) {
  if (result.index != NewestIndex()) return false;
  ReleaseHeldRows();
  pendingSort_.reset();  // the new hits come newest first
  sortOrder_.reset();
  shownQuery_ = std::move(result.query);
  renamedPaths_.clear();
  paging_ = {};
  state_.SortReversed = false;
  state_.SortColumnIndex = kSortColumnAfterSearch;
  hits_ = std::move(result.hits);
  FillPage(paging_.showAllHits);
  Announce({});
  if (page_.count > 0) {
    words.Add(boxText);
    state_.SearchText = std::string(boxText);
  } else {
    words.RemoveFromWordList(boxText);
  }
  return true;
}

void SearchSession::FillPage(bool all) {
  page_ = FillPageWindow(paging_, static_cast<int64_t>(hits_.size()), listUpCount_, all);
}

const PageWindow& SearchSession::PageButtonClick(PageButton button) {
  page_ = ClickPageButton(paging_, button, static_cast<int64_t>(hits_.size()), listUpCount_);
  Announce({});
  return page_;
}

const PageWindow& SearchSession::ShowAllClick() {
  page_ = ToggleShowAll(paging_, static_cast<int64_t>(hits_.size()), listUpCount_);
  Announce({});
  return page_;
}

const PageWindow& SearchSession::ColumnClick(int column, HitOrder order) {
  // A click on the column last clicked reverses it, also while that click still waits.
  const int lastColumn = pendingSort_ ? pendingSort_->column : state_.SortColumnIndex;
  bool reversed = pendingSort_ ? pendingSort_->reversed : state_.SortReversed;
  // Another column keeps the current direction. After a search (column 2, not reversed), clicking
  // 2 gives reversed, clicking 3 stays reversed, and clicking 3 again turns it back.
  if (column == lastColumn) reversed = !reversed;
  // Readiness as this thread has heard it, so that a click sorts in the same way whenever the
  // builder's thread happens to finish.
  if (builder_ && !builtSeen_[static_cast<size_t>(order)]) {
    pendingSort_ = PendingSort{column, order, reversed};
    builder_->Prefer(order);
    return page_;
  }
  pendingSort_.reset();
  SortNow(column, order, reversed);
  return page_;
}

void SearchSession::SortNow(int column, HitOrder order, bool reversed, bool keepPage) {
  state_.SortReversed = reversed;
  // Remembered with the column and direction so that UpdateIndex can repeat the sort over a newer
  // index.
  sortOrder_ = order;
  Orders().SortHits(hits_, order, state_.SortReversed, pool_);
  if (!keepPage) paging_.pageStart = 0;
  FillPage(paging_.showAllHits);
  state_.SortColumnIndex = column;
  Announce({});
}

std::optional<uint32_t> SearchSession::EntryAtRow(int64_t row) const {
  if (row < 0 || row >= page_.count) return std::nullopt;
  // With page_.first at 40, row 5 is hit 45.
  const int64_t hit = page_.first + row;
  if (hit >= static_cast<int64_t>(hits_.size())) return std::nullopt;
  return hits_[static_cast<size_t>(hit)];
}

bool SearchSession::PageUpFromFirstRow() {
  if (paging_.pageStart <= 0) return false;
  paging_.pageStart -= listUpCount_ + 1;
  FillPage(false);
  Announce({});
  return true;
}

bool SearchSession::PageDownFromLastRow() {
  const auto hitCount = static_cast<int64_t>(hits_.size());
  // With listUpCount_ at 20 a step is 21 hits. From start 0, 41 hits give 21 >= 21 and no step; 42
  // hits give 21 >= 22, which fails, so the page moves to 21.
  if (paging_.pageStart + listUpCount_ + 1 >= hitCount - listUpCount_) return false;
  paging_.pageStart += listUpCount_ + 1;
  FillPage(false);
  Announce({});
  return true;
}

void SearchSession::UpdateIndex(std::shared_ptr<FileIndex> index,
                                std::optional<SearchResult> result) {
  if (!index) return;
  if (holdingRows_) {
    newest_ = std::move(index);  // the shown rows and their index stay until the next search
    return;
  }
  std::optional<PendingSort> sort = std::exchange(pendingSort_, std::nullopt);
  if (!sort && sortOrder_)
    sort = PendingSort{state_.SortColumnIndex, *sortOrder_, state_.SortReversed, true};
  AdoptIndex(std::move(index));
  if (!shownQuery_) {
    Announce({});  // no rows to redo, but the listeners hear of the new index
    return;
  }
  if (result && result->index == index_ && result->query == *shownQuery_)
    hits_ = std::move(result->hits);  // newest first
  else
    hits_ = Searcher::Search(index_, *shownQuery_, pool_).hits;
  // A row renamed in place is the user's own doing: it stays until the next search.
  AddEntriesAtPaths(*index_, renamedPaths_, hits_, pool_);
  if (sort && builder_ && !builtSeen_[static_cast<size_t>(sort->order)]) {
    pendingSort_ = sort;  // sorted once the new index's order is built
    builder_->Prefer(sort->order);
  } else if (sort) {
    Orders().SortHits(hits_, sort->order, sort->reversed, pool_);
    state_.SortReversed = sort->reversed;
    state_.SortColumnIndex = sort->column;
    sortOrder_ = sort->order;
  }
  FillPage(paging_.showAllHits);  // a start beyond the hits left moves to the last page
  Announce({});
}

void SearchSession::RenameEntry(uint32_t entry, std::string_view newName) {
  const std::string oldPath = index_->FullPath(entry);
  auto renamed = std::make_shared<FileIndex>(*index_);
  renamed->Rename(entry, newName);
  std::erase(renamedPaths_, oldPath);
  if (shownQuery_) renamedPaths_.push_back(renamed->FullPath(entry));
  auto orders = std::make_shared<HitOrders>(renamed, Orders());
  index_ = std::move(renamed);
  orders_ = std::move(orders);
  pendingSort_.reset();
  StartOrderBuilder();
  Announce({SessionChange::Kind::Entry, entry});
}

}  // namespace hopp
