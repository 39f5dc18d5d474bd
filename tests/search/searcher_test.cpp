#include "search/searcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "index/index_assembler.h"
#include "support/fake_services.h"
#include "support/owner_queue.h"
#include "support/synthetic_tree.h"

namespace hopp {
namespace {

// Delivers on the worker's thread itself, so that a test can hold the worker inside a delivery.
const Searcher::Post kOnTheWorker = [](std::function<void()> task) { task(); };

class SearcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkerPool pool(2);
    WalkedTree walked = test::SyntheticWalk(2000);
    index = std::make_shared<FileIndex>(IndexAssembler(walked, kinds, pool).Assemble({"/t"}));
  }

  // Records what was delivered; the first delivery waits until Release().
  Searcher::Found Recorder() {
    return [this](uint64_t request, SearchResult result) {
      std::unique_lock lock(mutex);
      delivered.emplace_back(request, result.hits.size());
      changed.notify_all();
      changed.wait(lock, [&] { return released; });
    };
  }
  void WaitFor(size_t deliveries) {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return delivered.size() >= deliveries; }));
  }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }

  test::RecordingTypeNames typeNames;
  KindTable kinds{typeNames};
  std::shared_ptr<const FileIndex> index;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<uint64_t, size_t>> delivered;
  bool released = false;
};

TEST_F(SearcherTest, OnlyTheNewestWaitingRequestRunsAndForgottenOnesAreNotDelivered) {
  WorkerPool pool(1);
  Searcher runner(pool, kOnTheWorker, {}, 2);
  const size_t reports = CollectHits(*index, QueryWords("report"), pool).size();
  const uint64_t first = runner.Start(index, "report", Recorder());
  WaitFor(1);  // the runner is held inside the first delivery
  runner.Start(index, "build", Recorder());
  const uint64_t third = runner.Start(index, "data log", Recorder());  // replaces "build"
  Release();
  WaitFor(2);
  runner.Forget();
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], std::make_pair(first, reports));
    EXPECT_EQ(delivered[1].first, third);
    EXPECT_EQ(runner.Latest(), third + 1);  // anything still running is stale now
  }

  // A request forgotten before the runner takes it is never delivered.
  {
    std::lock_guard lock(mutex);
    released = false;
  }
  runner.Start(index, "report", Recorder());
  WaitFor(3);  // held again
  runner.Start(index, "build", Recorder());
  runner.Forget();
  Release();
  const uint64_t last = runner.Start(index, "x", Recorder());
  WaitFor(4);
  std::lock_guard lock(mutex);
  ASSERT_EQ(delivered.size(), 4u);
  EXPECT_EQ(delivered[3].first, last);
}

// What becomes of a request whose scan has ended on the worker when something happens on the
// owner's thread before its hits are delivered there.
class SearcherStale : public SearcherTest {
 protected:
  void SetUp() override {
    SearcherTest::SetUp();
    newest = index;
    replaced = std::make_shared<FileIndex>(*index);  // a live change's copy of the index
    searcher = std::make_unique<Searcher>(
        caller, queue.Poster(), [this] { return newest; }, 2);
  }
  Searcher::Found Found() {
    return [this](uint64_t, SearchResult result) {
      told.push_back("found " + result.query + (result.index == newest ? "" : " of an old index"));
    };
  }
  Searcher::Outdated Outdated(std::string query) {
    return [this, query] { told.push_back("outdated " + query); };
  }

  WorkerPool caller{1};
  test::OwnerQueue queue;
  std::shared_ptr<const FileIndex> newest;  // the index searches run over now
  std::shared_ptr<const FileIndex> replaced;
  std::unique_ptr<Searcher> searcher;
  std::vector<std::string> told;  // what the owner was told, in order
};

TEST_F(SearcherStale, OnlyTheNewestRequestOverTheNewestIndexIsDelivered) {
  struct Case {
    const char* name;
    // Done on the owner's thread before the first request's hits reach it; returns how many
    // more deliveries it posts.
    std::function<size_t()> meanwhile;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"nothing", [] { return 0; }, {"found report"}},
      {"a newer request",
       [this] {
         searcher->Start(index, "build", Found(), Outdated("build"));
         return 1;
       },
       {"found build"}},
      {"a newer request done at once",
       [this] {
         searcher->Run(index, "data", Found(), Outdated("data"));
         return 0;
       },
       {"found data"}},
      {"Forget, for a rebuild's index",
       [this] {
         searcher->Forget();
         return 0;
       },
       {}},
      {"the index replaced by a live change",
       [this] {
         newest = replaced;
         return 0;
       },
       {"outdated report"}},
      {"the index replaced, then a newer request over the new one",
       [this] {
         newest = replaced;
         searcher->Start(newest, "build", Found(), Outdated("build"));
         return 1;
       },
       {"found build"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    newest = index;
    searcher->Start(index, "report", Found(), Outdated("report"));
    ASSERT_TRUE(queue.WaitQueued(1));  // its scan has ended and its hits are on their way
    const size_t more = c.meanwhile();
    ASSERT_TRUE(queue.WaitQueued(1 + more));
    queue.RunAll();
    EXPECT_EQ(told, c.told);
  }
}

TEST_F(SearcherStale, WhatIsOnItsWayWhenTheSearcherGoesIsDropped) {
  searcher->Start(index, "report", Found(), Outdated("report"));
  ASSERT_TRUE(queue.WaitQueued(1));
  searcher.reset();
  queue.RunAll();
  EXPECT_TRUE(told.empty());
}

// A big index, a search over it that takes tens of milliseconds on one thread, and a quick one.
class SearcherStop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RecordingTypeNames typeNames;
    KindTable kinds(typeNames);
    WorkerPool pool(4);
    WalkedTree walked = test::SyntheticWalk(400000);
    big_ = new std::shared_ptr<const FileIndex>(
        std::make_shared<FileIndex>(IndexAssembler(walked, kinds, pool).Assemble({"/t"})));
  }
  static void TearDownTestSuite() { delete big_; }

  // Runs `round` until the slow search it starts is stopped, at most five times: should the
  // slow search end first (a machine that holds the test thread back), the round is run again.
  // Returns whether it was stopped once.
  template <typename Round>
  static bool UntilStopped(Searcher& runner, Round round) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const Searcher::Tally before = runner.Counts();
      round(before);
      const Searcher::Tally after = runner.Counts();
      if (after.stopped > before.stopped) return true;
    }
    return false;
  }
  static void WaitForBegun(Searcher& runner, uint64_t begun) {
    while (runner.Counts().begun < begun) std::this_thread::yield();
  }
  static void WaitForIdle(Searcher& runner) {
    for (;;) {
      const Searcher::Tally t = runner.Counts();
      if (t.begun == t.stopped + t.dropped + t.delivered) return;
      std::this_thread::yield();
    }
  }

  static constexpr const char* kSlow = "report data notes build";
  static inline std::shared_ptr<const FileIndex>* big_ = nullptr;
};

TEST_F(SearcherStop, ANewerSearchStopsTheRunningOneWhichIsNeverDelivered) {
  WorkerPool pool(1);
  const size_t quickHits = CollectHits(**big_, QueryWords("ärger"), pool).size();
  Searcher runner(pool, kOnTheWorker, {}, 1);
  std::mutex mutex;
  std::vector<std::pair<uint64_t, size_t>> delivered;
  const auto record = [&](uint64_t request, SearchResult result) {
    std::lock_guard lock(mutex);
    delivered.emplace_back(request, result.hits.size());
  };
  const bool stopped = UntilStopped(runner, [&](const Searcher::Tally& before) {
    const uint64_t slow = runner.Start(*big_, kSlow, record);
    WaitForBegun(runner, before.begun + 1);
    const uint64_t quick = runner.Start(*big_, "ärger", record);
    WaitForBegun(runner, before.begun + 2);
    WaitForIdle(runner);
    const Searcher::Tally after = runner.Counts();
    std::lock_guard lock(mutex);
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back(), std::make_pair(quick, quickHits));
    // Stopped and never delivered, or ended and delivered before the quick one was asked.
    const bool slowDelivered = delivered.size() == 2 && delivered.front().first == slow;
    EXPECT_EQ(delivered.size(), slowDelivered ? 2u : 1u);
    EXPECT_NE(after.stopped > before.stopped, slowDelivered);
    delivered.clear();
  });
  EXPECT_TRUE(stopped);
}

TEST_F(SearcherStop, ForgetStopsTheRunningSearch) {
  WorkerPool pool(1);
  Searcher runner(pool, kOnTheWorker, {}, 1);
  std::atomic<int> deliveries = 0;
  const bool stopped = UntilStopped(runner, [&](const Searcher::Tally& before) {
    runner.Start(*big_, kSlow, [&](uint64_t, SearchResult) { ++deliveries; });
    WaitForBegun(runner, before.begun + 1);
    runner.Forget();
    WaitForIdle(runner);
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(deliveries, 0);  // stopped, or ended after it was forgotten
}

TEST_F(SearcherStop, RunDoesAShortSearchAtOnceAndHandsALongOneToTheWorker) {
  WorkerPool pool(1);
  test::OwnerQueue queue;
  Searcher searcher(pool, queue.Poster(), {}, 1);
  std::vector<std::pair<uint64_t, size_t>> found;
  const auto record = [&](uint64_t request, SearchResult result) {
    found.emplace_back(request, result.hits.size());
  };
  const size_t slowHits = CollectHits(**big_, QueryWords(kSlow), pool).size();
  const uint64_t slow = searcher.Run(*big_, kSlow, record);
  EXPECT_TRUE(found.empty());  // on the worker: delivered through the owner's queue
  ASSERT_TRUE(queue.WaitQueued(1));
  queue.RunAll();
  EXPECT_EQ(found, (std::vector<std::pair<uint64_t, size_t>>{{slow, slowHits}}));

  // No word lists every entry, kept with the index: done before Run returns.
  const uint64_t all = searcher.Run(*big_, "", record);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found.back(), std::make_pair(all, (*big_)->size()));
  EXPECT_EQ(searcher.Counts().atOnce, 1u);
  EXPECT_EQ(searcher.Counts().begun, 1u);
}

}  // namespace
}  // namespace hopp
