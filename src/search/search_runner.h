#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "index/file_index.h"
#include "search/search_session.h"

namespace hopp {

// Runs searches on a thread of its own, so that a long one never holds the window up. Only the
// newest request counts: one made while a search runs replaces any that waits and stops the one
// running, whose scan ends at its next block; nothing of a stopped or overtaken search is
// delivered.
class SearchRunner {
 public:
  // Runs on the runner's thread with the request's number.
  using Done = std::function<void(uint64_t request, SearchResult result)>;

  explicit SearchRunner(unsigned threads = 0);  // 0: one per CPU this process may use
  ~SearchRunner();
  SearchRunner(const SearchRunner&) = delete;
  SearchRunner& operator=(const SearchRunner&) = delete;

  // Queues a search and stops the one running; returns its number. `done` gets the result
  // unless a newer one was asked.
  uint64_t Start(std::shared_ptr<const FileIndex> index, std::string query, Done done);
  // The number of the newest request: a result delivered later for an older one is stale.
  uint64_t Latest() const;
  // Drops every request not yet delivered and stops the one running, e.g. when the index they
  // run over is replaced.
  void Forget();

  // What the runner did so far.
  struct Tally {
    uint64_t begun = 0;      // searches whose scan began
    uint64_t stopped = 0;    // of those, the ones stopped before their end
    uint64_t dropped = 0;    // ended, but overtaken meanwhile
    uint64_t delivered = 0;  // results handed to `done`
  };
  Tally Counts() const;

 private:
  struct Request {
    uint64_t id;
    std::shared_ptr<const FileIndex> index;
    std::string query;
    Done done;
  };
  void Run(unsigned threads);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> waiting_;
  std::stop_source running_{std::nostopstate};  // of the search being scanned
  Tally tally_;
  uint64_t latest_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// Whether a search for `query` over `index` on `threads` threads is worth a trip to the runner:
// one that surely ends well within a frame runs at once instead.
bool SearchMayTakeAFrame(const FileIndex& index, std::string_view query, unsigned threads);

}  // namespace hopp
