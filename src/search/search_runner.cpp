#include "search/search_runner.h"

#include "base/worker_pool.h"
#include "search/query.h"
#include "search/search_stop.h"

namespace hopp {

SearchRunner::SearchRunner(unsigned threads) {
  thread_ = std::thread([this, threads] { Run(threads); });
}

SearchRunner::~SearchRunner() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    waiting_.reset();
    running_.request_stop();
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t SearchRunner::Start(std::shared_ptr<const FileIndex> index, std::string query, Done done) {
  std::lock_guard lock(mutex_);
  waiting_ = Request{++latest_, std::move(index), std::move(query), std::move(done)};
  running_.request_stop();
  wake_.notify_all();
  return latest_;
}

uint64_t SearchRunner::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

void SearchRunner::Forget() {
  std::lock_guard lock(mutex_);
  waiting_.reset();
  running_.request_stop();
  ++latest_;  // whatever runs now is stale when it ends
}

SearchRunner::Tally SearchRunner::Counts() const {
  std::lock_guard lock(mutex_);
  return tally_;
}

void SearchRunner::Run(unsigned threads) {
  WorkerPool pool(threads);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || waiting_.has_value(); });
    if (stop_) return;
    Request request = std::move(*waiting_);
    waiting_.reset();
    running_ = std::stop_source();
    const std::stop_token stop = running_.get_token();
    ++tally_.begun;
    lock.unlock();
    std::optional<SearchResult> result;
    try {
      result = SearchIndex(std::move(request.index), request.query, pool, stop);
    } catch (const SearchStopped&) {
    }
    lock.lock();
    running_ = std::stop_source(std::nostopstate);
    if (!result) {
      ++tally_.stopped;
      continue;
    }
    if (request.id != latest_) {  // overtaken after its last check of the stop token
      ++tally_.dropped;
      continue;
    }
    lock.unlock();
    request.done(request.id, std::move(*result));
    lock.lock();
    ++tally_.delivered;
  }
}

bool SearchMayTakeAFrame(const FileIndex& index, std::string_view query, unsigned threads) {
  const std::vector<std::string> words = QueryWords(query);
  // No word and "$f" alone are lists kept with the index.
  if (words.empty() || (words.size() == 1 && words.front() == "$f")) return false;
  // A word's scan costs a few nanoseconds per entry and thread; several words add passes over
  // every entry and its folder. Above a few milliseconds the runner takes it.
  const double perThread = static_cast<double>(index.size()) * static_cast<double>(words.size()) /
                           static_cast<double>(threads == 0 ? 1 : threads);
  return perThread > 100000 || (words.size() > 1 && index.size() > 200000);
}

}  // namespace hopp
