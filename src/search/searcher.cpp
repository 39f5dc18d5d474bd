#include "search/searcher.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "search/search_stop.h"

namespace hopp {

struct Searcher::State {
  Post post;
  Newest newest;
  mutable std::mutex mutex;  // guards the members below
  std::condition_variable wake;
  std::optional<Request> waiting;
  std::stop_source running{std::nostopstate};  // of the search being scanned
  Tally tally;
  uint64_t latest = 0;
  bool stop = false;
};

Searcher::Searcher(WorkerPool& pool, Post post, Newest newest, unsigned threads)
    : pool_(pool), state_(std::make_shared<State>()) {
  state_->post = std::move(post);
  state_->newest = std::move(newest);
  thread_ = std::thread([state = state_, threads] { Work(state, threads); });
}

Searcher::~Searcher() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
    state_->waiting.reset();
    state_->running.request_stop();
    ++state_->latest;  // a delivery still queued for the owner finds itself stale
  }
  state_->wake.notify_all();
  thread_.join();
}

SearchResult Searcher::Search(std::shared_ptr<const FileIndex> index, std::string_view query,
                              WorkerPool& pool, const std::stop_token& stop) {
  SearchResult result;
  result.hits = CollectHits(*index, QueryWords(query), pool, stop);  // already newest first
  result.index = std::move(index);
  result.query = std::string(query);
  return result;
}

uint64_t Searcher::Run(std::shared_ptr<const FileIndex> index, std::string query, Found found,
                       Outdated outdated) {
  if (SearchMayTakeAFrame(*index, query, pool_.size()))
    return Start(std::move(index), std::move(query), std::move(found), std::move(outdated));
  uint64_t id = 0;
  {
    // A longer one still running must not overwrite this one.
    std::lock_guard lock(state_->mutex);
    state_->waiting.reset();
    state_->running.request_stop();
    id = ++state_->latest;
    ++state_->tally.atOnce;
  }
  found(id, Search(std::move(index), query, pool_));
  return id;
}

uint64_t Searcher::Start(std::shared_ptr<const FileIndex> index, std::string query, Found found,
                         Outdated outdated) {
  std::lock_guard lock(state_->mutex);
  state_->waiting = Request{++state_->latest, std::move(index), std::move(query), std::move(found),
                            std::move(outdated)};
  state_->running.request_stop();
  state_->wake.notify_all();
  return state_->latest;
}

uint64_t Searcher::Latest() const {
  std::lock_guard lock(state_->mutex);
  return state_->latest;
}

void Searcher::Forget() {
  std::lock_guard lock(state_->mutex);
  state_->waiting.reset();
  state_->running.request_stop();
  ++state_->latest;  // whatever runs now is stale when it ends
}

Searcher::Tally Searcher::Counts() const {
  std::lock_guard lock(state_->mutex);
  return state_->tally;
}

void Searcher::Work(const std::shared_ptr<State>& state, unsigned threads) {
  WorkerPool pool(threads);
  std::unique_lock lock(state->mutex);
  for (;;) {
    state->wake.wait(lock, [&] { return state->stop || state->waiting.has_value(); });
    if (state->stop) return;
    Request request = std::move(*state->waiting);
    state->waiting.reset();
    state->running = std::stop_source();
    const std::stop_token stop = state->running.get_token();
    ++state->tally.begun;
    lock.unlock();
    std::optional<SearchResult> result;
    try {
      result = Search(request.index, request.query, pool, stop);
    } catch (const SearchStopped&) {
    }
    lock.lock();
    state->running = std::stop_source(std::nostopstate);
    if (!result) {
      ++state->tally.stopped;
      continue;
    }
    if (request.id != state->latest) {  // overtaken after its last check of the stop token
      ++state->tally.dropped;
      continue;
    }
    lock.unlock();
    state->post([state, request = std::move(request), result = std::move(*result)]() mutable {
      Deliver(*state, request, std::move(result));
    });
    lock.lock();
  }
}

void Searcher::Deliver(State& state, Request& request, SearchResult result) {
  {
    std::lock_guard lock(state.mutex);
    if (request.id != state.latest) {  // a newer request, or Forget, came while it was posted
      ++state.tally.dropped;
      return;
    }
  }
  if (state.newest && state.newest() != result.index) {
    {
      std::lock_guard lock(state.mutex);
      ++state.tally.outdated;
    }
    if (request.outdated) request.outdated();
    return;
  }
  request.found(request.id, std::move(result));
  std::lock_guard lock(state.mutex);
  ++state.tally.delivered;
}

bool SearchMayTakeAFrame(const FileIndex& index, std::string_view query, unsigned threads) {
  const std::vector<std::string> words = QueryWords(query);
  // No word and "$f" alone are lists kept with the index.
  if (words.empty() || (words.size() == 1 && words.front() == "$f")) return false;
  // A word's scan costs a few nanoseconds per entry and thread; several words add passes over
  // every entry and its folder. Above a few milliseconds the worker takes it.
  const double perThread = static_cast<double>(index.size()) * static_cast<double>(words.size()) /
                           static_cast<double>(threads == 0 ? 1 : threads);
  return perThread > 100000 || (words.size() > 1 && index.size() > 200000);
}

}  // namespace hopp
