/*
 * Feeds a search session with indexes grown from disk changes. Grown searches each new index on
 * the live thread and posts it with its hits; Deliver then runs on the owner's thread and passes
 * both on if their generation is still current. Rebuilt moves the generation on, and the Follow
 * after it gives the live index its new base.
 */
#include "search/live_follower.h"

#include <utility>

namespace hopp {

LiveFollower::LiveFollower(SearchSession& session, KindTable& kinds, Post post, Updated updated,
                           NoticeChanged noticeChanged, LiveIndex::Options options)
    : session_(session),
      kinds_(kinds),
      options_(options),
      post_(std::move(post)),
      updated_(std::move(updated)),
      noticeChanged_(std::move(noticeChanged)),
      pool_(options.threads) {}

LiveFollower::~LiveFollower() {
  if (queryListener_) session_.RemoveListener(queryListener_);
}

void LiveFollower::Follow(bool watch) {
  if (!watch) {
    live_.reset();
    // Zeroing the id keeps the destructor from removing the same listener again.
    if (queryListener_) session_.RemoveListener(std::exchange(queryListener_, 0));
    StatusChanged({});
    return;
  }
  if (!live_) {
    live_ = std::make_unique<LiveIndex>(
        kinds_, options_, post_,
        [this](std::shared_ptr<FileIndex> index, uint64_t generation) {
          Grown(std::move(index), generation);
        },
        [this](const WatchStatus& status) { StatusChanged(status); });
    // Added only once the live index exists: if its constructor throws, no listener is left behind
    // and live_ stays null.
    queryListener_ = session_.AddListener([this](const SessionChange&) {
      const std::lock_guard lock(queryMutex_);
      shownQuery_ = session_.ShownQuery();
    });
    // The listener hears only later changes, so the query already shown is copied here.
    const std::lock_guard lock(queryMutex_);
    shownQuery_ = session_.ShownQuery();
  }
  live_->SetBase(session_.NewestIndex(), rules_, generation_);
}

void LiveFollower::RebuildStarted() {
  if (live_) live_->RebuildStarted();
}

void LiveFollower::Rebuilt(LiveRules rules) {
  rules_ = std::move(rules);
  ++generation_;
}

void LiveFollower::Sync() {
  if (live_) live_->Sync();
}

void LiveFollower::Grown(std::shared_ptr<FileIndex> index, uint64_t generation) {
  std::optional<std::string> query;
  {
    // Held for the copy alone, so a query change on the owner's thread never waits for a search.
    const std::lock_guard lock(queryMutex_);
    query = shownQuery_;
  }
  // The shown search is done here, off the owner's thread.
  std::optional<SearchResult> result;
  if (query) result = Searcher::Search(index, *query, pool_);
  post_([this, generation, update = Update{std::move(index), std::move(result)}]() mutable {
    Deliver(generation, std::move(update));
  });
}

void LiveFollower::Deliver(uint64_t generation, Update update) {
  // An index grown under generation 3 that arrives after Rebuilt has counted to 4 stops here.
  if (generation != generation_ || !live_) return;  // a rebuild's index came, or watching ended
  // Taken before updated_ replaces it; this reference keeps the old index alive until Retire gets
  // it.
  std::shared_ptr<const FileIndex> previous = session_.NewestIndex();
  updated_(std::move(update));
  // Tested again because the callback may have turned watching off.
  if (live_) live_->Retire(std::move(previous));
}

void LiveFollower::StatusChanged(const WatchStatus& status) {
  std::string notice = WatchNotice(status);
  if (notice == notice_) return;
  // Stored before the callback, so that Notice() already returns the new text there.
  notice_ = std::move(notice);
  if (noticeChanged_) noticeChanged_();
}

}  // namespace hopp
