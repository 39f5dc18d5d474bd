#include "search/search_session.h"

#include <algorithm>

namespace hopp {

SearchResult SearchIndex(std::shared_ptr<const FileIndex> index, std::string_view query,
                         WorkerPool& pool) {
  SearchResult result;
  result.hits = CollectHits(*index, QueryWords(query), pool);  // already newest first
  result.index = std::move(index);
  return result;
}

SearchSession::ListenerId SearchSession::AddListener(Listener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void SearchSession::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& listener) { return listener.first == id; });
}

void SearchSession::Announce(const SessionChange& change) {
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

void SearchSession::SetIndex(std::shared_ptr<FileIndex> index, std::shared_ptr<HitOrders> orders) {
  index_ = index ? std::move(index) : std::make_shared<FileIndex>();
  orders_ = std::move(orders);
  ClearHits();
}

void SearchSession::ClearHits() {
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
  state_.LastQueryText = std::string(query);
  ShowSearchResult(SearchIndex(index_, query, pool_), boxText, words);
}

bool SearchSession::ShowSearchResult(SearchResult result, std::string_view boxText,
                                     WordList& words) {
  if (result.index != index_) return false;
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
  if (column == state_.SortColumnIndex) state_.SortReversed = !state_.SortReversed;
  Orders().SortHits(hits_, order, state_.SortReversed, pool_);
  paging_.pageStart = 0;
  FillPage(paging_.showAllHits);
  state_.SortColumnIndex = column;
  Announce({});
  return page_;
}

std::optional<uint32_t> SearchSession::EntryAtRow(int64_t row) const {
  if (row < 0 || row >= page_.count) return std::nullopt;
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
  if (paging_.pageStart + listUpCount_ + 1 >= hitCount - listUpCount_) return false;
  paging_.pageStart += listUpCount_ + 1;
  FillPage(false);
  Announce({});
  return true;
}

void SearchSession::RenameEntry(uint32_t entry, std::string_view newName) {
  index_->Rename(entry, newName);
  if (orders_) orders_->ForgetNameOrders();
  Announce({SessionChange::Kind::Entry, entry});
}

}  // namespace hopp
