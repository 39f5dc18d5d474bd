#include "app/window_index.h"

#include <utility>

#include "base/errors.h"
#include "base/heap_trim.h"
#include "index/live_apply.h"
#include "options/rebuild_request.h"

namespace hopp {

WindowIndex::WindowIndex(SearchSession& session, Searcher& searcher, IndexRebuilder& rebuilder,
                         const Settings& settings, KindTable& kinds, unsigned threads, Post post,
                         Window window)
    : session_(session),
      searcher_(searcher),
      rebuilder_(rebuilder),
      settings_(settings),
      threads_(threads),
      window_(std::move(window)),
      live_(
          session, kinds, std::move(post),
          [this](LiveFollower::Update update) { LiveIndexUpdated(std::move(update)); },
          [this] { WatchStatusChanged(); }) {
  // A new index or a renamed entry reaches the queries of other programs at once.
  publishListener_ = session_.AddListener([this](const SessionChange&) { PublishIndex(); });
}

WindowIndex::~WindowIndex() {
  session_.RemoveListener(publishListener_);
}

void WindowIndex::BScanClick() {
  if (rebuilder_.Running()) return;  // held off: one rebuild at a time
  window_.enableSearchBar(false);
  StartRebuild(true, {});
}

void WindowIndex::RebuildWithoutSearch(std::function<void()> done) {
  if (rebuilder_.Running()) {
    rebuilder_.WhenIdle(std::move(done));
    return;
  }
  StartRebuild(false, std::move(done));
}

void WindowIndex::SearchAsked() {
  if (rebuilder_.Running()) searchedDuringRebuild_ = true;
}

void WindowIndex::StartRebuild(bool searchAfter, std::function<void()> done) {
  RebuildRequest request = RebuildRequestFor(settings_);
  auto ready = [this, searchAfter](RebuildResult result) {
    IndexReady(std::move(result));
    window_.enableSearchBar(true);
    window_.selectSearchText();
    if (!searchAfter && !std::exchange(searchedDuringRebuild_, false)) return;
    window_.searchAgain();
    // The rebuilder counts as running until this returns, but that search was over the new
    // index: the next rebuild (an idle reload) must not search again for it.
    searchedDuringRebuild_ = false;
  };
  live_.RebuildStarted();
  const bool started = rebuilder_.RebuildIndex(std::move(request), std::move(ready));
  if (done) rebuilder_.WhenIdle(std::move(done));
  if (!started) window_.enableSearchBar(true);
  if (started) {
    ++rebuildsStarted_;
    window_.rebuildStarted();
  }
}

void WindowIndex::IndexReady(RebuildResult result) {
  reloadTimeMs_ = result.ReloadTimeMs;
  lastUpdate_ = result.LastUpdateTime;
  // The old hits go with the old index; the column orders are built after the swap.
  searcher_.Forget();  // stopped: their hits would be of the old index
  firstIndexIn_ = true;
  LiveRules rules = result.error.empty()
                        ? RulesOfPlan(result.plan, RebuildRequestFor(settings_).options, threads_)
                        : LiveRules{};
  rules.walkStarted = result.WalkStartTime;
  live_.Rebuilt(std::move(rules));
  session_.SetIndex(std::move(result.index));
  FollowChanges();
  ReturnFreedMemory();
  if (!result.error.empty()) window_.reportError(result.error);
  window_.rebuildFinished();
}

void WindowIndex::PublishIndex() {
  if (firstIndexIn_) published_.Publish(session_.NewestIndex(), reloadTimeMs_);
}

void WindowIndex::FollowChanges() {
  try {
    live_.Follow(settings_.WatchChanges);
  } catch (const UserError& e) {
    window_.reportError(e.what());
  }
}

void WindowIndex::LiveIndexUpdated(LiveFollower::Update update) {
  // A file made or gone anywhere below the targets must not take the user's rows away.
  ListRows rows = window_.readRows();
  const KeptRows kept = KeepRows(session_.Index(), session_.Hits(), session_.Page(),
                                 std::move(rows.chosen), rows.current);
  session_.UpdateIndex(std::move(update.index), std::move(update.result));
  window_.restoreRows(FindKeptRows(session_.Index(), session_.Hits(), session_.Page(), kept));
  PublishIndex();  // hopp-find asks the running copy: it gets the new index at once
  window_.updateStatusBar();
}

void WindowIndex::WatchStatusChanged() {
  window_.showWatchNotice(live_.Notice());
  window_.updateStatusBar();
}

}  // namespace hopp
