#include "search/search_session.h"

namespace hopp {

void SearchSession::SetIndex(std::shared_ptr<FileIndex> index, std::shared_ptr<HitOrders> orders) {
  index_ = index ? std::move(index) : std::make_shared<FileIndex>();
  orders_ = std::move(orders);
  ClearHits();
}

void SearchSession::ClearHits() {
  hits_.clear();
  paging_.page_start = 0;
  page_ = {};
}

HitOrders& SearchSession::Orders() {
  if (!orders_) orders_ = std::make_shared<HitOrders>(index_, kinds_);
  return *orders_;
}

void SearchSession::RunSearch(std::string_view query, std::string_view boxText, WordList& words) {
  state_.LastQueryText = std::string(query);
  state_.ListBusy = true;
  paging_ = {};
  state_.SortReversed = false;
  state_.SortColumnIndex = 2;
  hits_ = CollectHits(*index_, QueryWords(query), pool_);  // already newest first
  FillPage(paging_.show_all_hits);
  state_.ListBusy = false;
  if (page_.count > 0) {
    words.Add(boxText);
    state_.SearchText = std::string(boxText);
  } else {
    words.RemoveFromWordList(boxText);
  }
}

const PageWindow& SearchSession::FillPage(bool all) {
  page_ = FillPageWindow(paging_, static_cast<int64_t>(hits_.size()), listUpCount_, all);
  return page_;
}

const PageWindow& SearchSession::PageButtonClick(PageButton button) {
  page_ = ClickPageButton(paging_, button, static_cast<int64_t>(hits_.size()), listUpCount_);
  return page_;
}

const PageWindow& SearchSession::ShowAllClick() {
  page_ = ToggleShowAll(paging_, static_cast<int64_t>(hits_.size()), listUpCount_);
  return page_;
}

const PageWindow& SearchSession::ColumnClick(int column, HitOrder order) {
  if (column == state_.SortColumnIndex) state_.SortReversed = !state_.SortReversed;
  Orders().SortHits(hits_, order, state_.SortReversed, pool_);
  paging_.page_start = 0;
  FillPage(paging_.show_all_hits);
  state_.SortColumnIndex = column;
  return page_;
}

std::optional<uint32_t> SearchSession::EntryAtRow(int64_t row) const {
  if (row < 0 || row >= page_.count) return std::nullopt;
  const int64_t hit = page_.first + row;
  if (hit >= static_cast<int64_t>(hits_.size())) return std::nullopt;
  return hits_[static_cast<size_t>(hit)];
}

bool SearchSession::PageUpFromFirstRow() {
  if (paging_.page_start <= 0) return false;
  paging_.page_start -= listUpCount_ + 1;
  FillPage(false);
  return true;
}

bool SearchSession::PageDownFromLastRow() {
  const auto hitCount = static_cast<int64_t>(hits_.size());
  if (paging_.page_start + listUpCount_ + 1 >= hitCount - listUpCount_) return false;
  paging_.page_start += listUpCount_ + 1;
  FillPage(false);
  return true;
}

void SearchSession::RenameEntry(uint32_t entry, std::string_view newName) {
  index_->Rename(entry, newName);
  if (orders_) orders_->ForgetNameOrders();
}

}  // namespace hopp
