#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actions/kept_rows.h"
#include "index/kind_table.h"
#include "index/rebuild.h"
#include "options/settings_data.h"
#include "search/live_follower.h"
#include "search/query_service.h"
#include "search/search_session.h"
#include "search/searcher.h"

namespace hopp {

// The search window's index through its life: rebuilds started one at a time, each rebuilt index
// taken into the session, the session's index published to the queries of other programs, and
// the disk followed between rebuilds while WatchChanges is set. Everything is called, and every
// callback runs, on the window's thread.
class WindowIndex {
 public:
  using Post = std::function<void(std::function<void()>)>;

  // The result list's chosen rows (any order) and its current row (-1 for none).
  struct ListRows {
    std::vector<int> chosen;
    int64_t current = -1;
  };

  // What the part asks of the window.
  struct Window {
    std::function<void(bool enabled)> enableSearchBar;
    std::function<void()> selectSearchText;  // the box's text selected, focused when on screen
    std::function<void()> searchAgain;       // the box's text searched over the new index
    std::function<ListRows()> readRows;
    std::function<void(const FoundRows& rows)> restoreRows;
    std::function<void()> updateStatusBar;
    std::function<void(const std::string& notice)> showWatchNotice;  // on the options dialog
    std::function<void(const std::string& message)> reportError;
    std::function<void()> rebuildStarted;
    std::function<void()> rebuildFinished;  // the new index is in, before the search bar is back
  };

  // `session`, `searcher`, `rebuilder`, `settings` and `kinds` must outlive the part: the live
  // follower's threads read the session and the kinds until the part's destructor has joined them.
  // A folder listed again after a change is walked on `threads` threads; `post` reaches the
  // window's thread.
  WindowIndex(SearchSession& session, Searcher& searcher, IndexRebuilder& rebuilder,
              const Settings& settings, KindTable& kinds, unsigned threads, Post post,
              Window window);
  ~WindowIndex();
  WindowIndex(const WindowIndex&) = delete;
  WindowIndex& operator=(const WindowIndex&) = delete;

  // "ReLoad": the search bar is off until the new index is in, and the box's text is searched
  // again over it. Held off while a rebuild runs: one at a time.
  void BScanClick();
  // A rebuild without a search afterwards; `done` runs when it has ended (at once if one was
  // already running, when that one ends).
  void RebuildWithoutSearch(std::function<void()> done);
  // A search was asked: during a rebuild its hits are of the index being replaced (at the first
  // start: of none at all), so the box's text is searched again once the new one is in.
  void SearchAsked();
  // The live index on while WatchChanges is set, following the session's index; off else.
  void FollowChanges();
  // Returns once every change made on disk before the call has been handed to the window's
  // thread.
  void SyncLive() { live_.Sync(); }

  // Rebuilds started so far: one started later answers what the earlier ones asked.
  uint64_t RebuildsStarted() const { return rebuildsStarted_; }
  // The index that queries from other programs run over: the session's, once the first rebuild
  // has put one in place.
  const PublishedIndex& Published() const { return published_; }
  // Of the last rebuild, for the status bar.
  uint32_t ReloadTimeMs() const { return reloadTimeMs_; }
  std::chrono::system_clock::time_point LastUpdate() const { return lastUpdate_; }
  // What the user is told about the watches: empty when all is well, or while not watching.
  const std::string& WatchNotice() const { return live_.Notice(); }

 private:
  void StartRebuild(bool searchAfter, std::function<void()> done);
  void IndexReady(RebuildResult result);
  void PublishIndex();
  void LiveIndexUpdated(LiveFollower::Update update);
  void WatchStatusChanged();

  SearchSession& session_;
  Searcher& searcher_;
  IndexRebuilder& rebuilder_;
  const Settings& settings_;
  const unsigned threads_;
  const Window window_;
  // Read by the query service's threads, which the program stops before the window goes.
  PublishedIndex published_;
  bool firstIndexIn_ = false;
  bool searchedDuringRebuild_ = false;
  uint64_t rebuildsStarted_ = 0;
  uint32_t reloadTimeMs_ = 0;
  std::chrono::system_clock::time_point lastUpdate_{};
  SearchSession::ListenerId publishListener_ = 0;
  // Last: its threads call back into the members above through `post`, so it joins them before
  // any of those goes.
  LiveFollower live_;
};

}  // namespace hopp
