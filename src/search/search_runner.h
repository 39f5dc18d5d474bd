#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "index/file_index.h"
#include "search/search_session.h"

namespace hopp {

// Runs searches on a thread of its own, so that a long one never holds the window up. Only the
// newest request counts: one made while a search runs replaces any that waits, and the result
// of a search that a newer request overtook is dropped.
class SearchRunner {
 public:
  // Runs on the runner's thread with the request's number.
  using Done = std::function<void(uint64_t request, SearchResult result)>;

  explicit SearchRunner(unsigned threads = 0);  // 0: one per CPU this process may use
  ~SearchRunner();
  SearchRunner(const SearchRunner&) = delete;
  SearchRunner& operator=(const SearchRunner&) = delete;

  // Queues a search; returns its number. `done` gets the result unless a newer one was asked.
  uint64_t Start(std::shared_ptr<const FileIndex> index, std::string query, Done done);
  // The number of the newest request: a result delivered later for an older one is stale.
  uint64_t Latest() const;
  // Drops every request not yet delivered, e.g. when the index they run over is replaced.
  void Forget();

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
  uint64_t latest_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// Whether a search for `query` over `index` on `threads` threads is worth a trip to the runner:
// one that surely ends well within a frame runs at once instead.
bool SearchMayTakeAFrame(const FileIndex& index, std::string_view query, unsigned threads);

}  // namespace hopp
