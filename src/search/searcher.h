#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "base/worker_pool.h"
#include "index/file_index.h"
#include "search/query.h"

namespace hopp {

// The hits of one search over one index. Computing them only reads the index, so it may run
// away from the UI thread; SearchSession::ShowSearchResult swaps them in there.
struct SearchResult {
  std::shared_ptr<const FileIndex> index;
  HitList hits;
  std::string query;
};

// The one way a query becomes hits. A thread of its own (the live index's, a client of the query
// service) calls Search and waits on its own pool. The owner's thread calls Run: a search that
// surely ends within a frame runs there at once, a longer one on the searcher's worker, so that
// it never holds the window up. Only the newest request counts: a new one, or Forget, stops the
// one running, whose scan ends at its next block, and nothing of a stopped or overtaken search
// is delivered. The worker's hits are judged on the owner's thread, through `post`: there the
// request may have been overtaken or its index replaced since the scan ended.
class Searcher {
 public:
  // Runs a task on the owner's thread.
  using Post = std::function<void(std::function<void()>)>;
  // On the owner's thread: the index searches run over now; a result of another is outdated.
  using Newest = std::function<std::shared_ptr<const FileIndex>()>;
  // On the owner's thread: the newest request's hits, with its number.
  using Found = std::function<void(uint64_t request, SearchResult result)>;
  // On the owner's thread, instead of Found: the newest request's index was replaced before its
  // hits came (files changed on disk meanwhile), so the owner asks again over the new one.
  using Outdated = std::function<void()>;

  // `pool` runs the searches done at once on the owner's thread; the worker has `threads` of its
  // own (0: one per CPU this process may use). Without `newest` no result is outdated.
  Searcher(WorkerPool& pool, Post post, Newest newest = {}, unsigned threads = 0);
  // Stops the worker; whatever is still on its way to the owner is dropped.
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // The hits of `query` over `index`, on the calling thread. Throws SearchStopped once `stop` is
  // set.
  static SearchResult Search(std::shared_ptr<const FileIndex> index, std::string_view query,
                             WorkerPool& pool, const std::stop_token& stop = {});

  // Searches at once, `found` called before it returns, when the search surely ends well within a
  // frame; else as Start. Either way an older request is stopped. Returns the request's number.
  uint64_t Run(std::shared_ptr<const FileIndex> index, std::string query, Found found,
               Outdated outdated = {});
  // Queues a search for the worker, replacing any that waits, and stops the one running.
  uint64_t Start(std::shared_ptr<const FileIndex> index, std::string query, Found found,
                 Outdated outdated = {});
  // The number of the newest request: a result delivered later for an older one is stale.
  uint64_t Latest() const;
  // Drops every request not yet delivered and stops the one running, e.g. when the index they
  // run over is replaced by a rebuild's.
  void Forget();

  // What the searcher did so far.
  struct Tally {
    uint64_t begun = 0;      // searches whose scan began on the worker
    uint64_t stopped = 0;    // of those, the ones stopped before their end
    uint64_t dropped = 0;    // ended, but overtaken meanwhile
    uint64_t outdated = 0;   // ended, but their index was replaced: Outdated was told
    uint64_t delivered = 0;  // results handed to Found from the worker
    uint64_t atOnce = 0;     // searches done at once on the owner's thread
  };
  Tally Counts() const;

 private:
  struct Request {
    uint64_t id = 0;
    std::shared_ptr<const FileIndex> index;
    std::string query;
    Found found;
    Outdated outdated;
  };
  // Shared with the worker and with the deliveries handed to `post`, which may outlive this.
  struct State;
  static void Work(const std::shared_ptr<State>& state, unsigned threads);
  static void Deliver(State& state, Request& request, SearchResult result);

  WorkerPool& pool_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

// Whether a search for `query` over `index` on `threads` threads is worth a trip to the worker:
// one that surely ends well within a frame runs at once instead.
bool SearchMayTakeAFrame(const FileIndex& index, std::string_view query, unsigned threads);

}  // namespace hopp
