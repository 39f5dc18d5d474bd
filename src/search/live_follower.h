#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/kind_table.h"
#include "index/live_apply.h"
#include "index/live_index.h"
#include "index/watch_limits.h"
#include "search/search_session.h"
#include "search/searcher.h"

namespace hopp {

// Keeps a search session up to date with the disk between rebuilds while watching is on. A live
// index follows the session's newest index; each index it grows is searched for the shown query
// on the live thread, so that the owner's thread only swaps the two in. An index grown from one
// older than the last rebuild's is dropped.
class LiveFollower {
 public:
  using Post = std::function<void(std::function<void()>)>;
  // A newer state of the session's index, and the shown query's hits over it (none while no
  // query is shown), as SearchSession::UpdateIndex takes them.
  struct Update {
    std::shared_ptr<FileIndex> index;
    std::optional<SearchResult> result;
  };
  // Once it returns, the index the update replaced is freed on the live thread: freeing a million
  // entries costs the owner a frame.
  using Updated = std::function<void(Update update)>;
  using NoticeChanged = std::function<void()>;

  // Everything is called, and every callback runs, on the owner's thread, which `post` reaches;
  // what it is given runs while the follower lives, or never.
  LiveFollower(SearchSession& session, KindTable& kinds, Post post, Updated updated,
               NoticeChanged noticeChanged, LiveIndex::Options options = {});
  ~LiveFollower();
  LiveFollower(const LiveFollower&) = delete;
  LiveFollower& operator=(const LiveFollower&) = delete;

  // On: the live index (started when off before) follows the session's newest index; throws
  // UserError when it cannot start. Off: it stops, what it still had on its way is dropped, and
  // the notice is cleared.
  void Follow(bool watch);
  bool Watching() const { return live_ != nullptr; }
  // A rebuild begins: what changes from now on is applied again to its index.
  void RebuildStarted();
  // A rebuild's index, walked by `rules`, is in: updates grown from older ones are dropped from
  // now on. The next Follow hands it to the live index.
  void Rebuilt(LiveRules rules);
  // What the user is told about the watches: empty when all is well, or while not watching.
  const std::string& Notice() const { return notice_; }
  // Returns once every change made on disk before the call has been handed to `post`.
  void Sync();

 private:
  void Grown(std::shared_ptr<FileIndex> index, uint64_t generation);  // on the live thread
  void Deliver(uint64_t generation, Update update);
  void StatusChanged(const WatchStatus& status);

  SearchSession& session_;
  KindTable& kinds_;
  const LiveIndex::Options options_;
  Post post_;
  Updated updated_;
  NoticeChanged noticeChanged_;
  LiveRules rules_;          // the walk rules of the rebuilt index
  uint64_t generation_ = 0;  // counts the rebuilt indexes; live updates carry theirs
  std::string notice_;
  SearchSession::ListenerId queryListener_ = 0;
  // The shown query, for the live thread.
  std::mutex queryMutex_;
  std::optional<std::string> shownQuery_;
  // The live thread searches on pool_, so pool_ is declared before live_: it still exists while
  // live_ goes and joins that thread.
  WorkerPool pool_;
  std::unique_ptr<LiveIndex> live_;
};

}  // namespace hopp
