#include "search/search_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "index/index_assembler.h"
#include "support/fake_services.h"
#include "support/synthetic_tree.h"

namespace hopp {
namespace {

class SearchRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkerPool pool(2);
    WalkedTree walked = test::SyntheticWalk(2000);
    index = std::make_shared<FileIndex>(IndexAssembler(walked, kinds, pool).Assemble({"/t"}));
  }

  // Records what was delivered; the first delivery waits until Release().
  SearchRunner::Done Recorder() {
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

TEST_F(SearchRunnerTest, OnlyTheNewestWaitingRequestRunsAndForgottenOnesAreNotDelivered) {
  SearchRunner runner(2);
  WorkerPool pool(1);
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

// A big index, a search over it that takes tens of milliseconds on one thread, and a quick one.
class SearchRunnerStop : public ::testing::Test {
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
  static bool UntilStopped(SearchRunner& runner, Round round) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const SearchRunner::Tally before = runner.Counts();
      round(before);
      const SearchRunner::Tally after = runner.Counts();
      if (after.stopped > before.stopped) return true;
    }
    return false;
  }
  static void WaitForBegun(SearchRunner& runner, uint64_t begun) {
    while (runner.Counts().begun < begun) std::this_thread::yield();
  }
  static void WaitForIdle(SearchRunner& runner) {
    for (;;) {
      const SearchRunner::Tally t = runner.Counts();
      if (t.begun == t.stopped + t.dropped + t.delivered) return;
      std::this_thread::yield();
    }
  }

  static constexpr const char* kSlow = "report data notes build";
  static inline std::shared_ptr<const FileIndex>* big_ = nullptr;
};

TEST_F(SearchRunnerStop, ANewerSearchStopsTheRunningOneWhichIsNeverDelivered) {
  WorkerPool pool(1);
  const size_t quickHits = CollectHits(**big_, QueryWords("ärger"), pool).size();
  SearchRunner runner(1);
  std::mutex mutex;
  std::vector<std::pair<uint64_t, size_t>> delivered;
  const auto record = [&](uint64_t request, SearchResult result) {
    std::lock_guard lock(mutex);
    delivered.emplace_back(request, result.hits.size());
  };
  const bool stopped = UntilStopped(runner, [&](const SearchRunner::Tally& before) {
    const uint64_t slow = runner.Start(*big_, kSlow, record);
    WaitForBegun(runner, before.begun + 1);
    const uint64_t quick = runner.Start(*big_, "ärger", record);
    WaitForBegun(runner, before.begun + 2);
    WaitForIdle(runner);
    const SearchRunner::Tally after = runner.Counts();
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

TEST_F(SearchRunnerStop, ForgetStopsTheRunningSearch) {
  SearchRunner runner(1);
  std::atomic<int> deliveries = 0;
  const bool stopped = UntilStopped(runner, [&](const SearchRunner::Tally& before) {
    runner.Start(*big_, kSlow, [&](uint64_t, SearchResult) { ++deliveries; });
    WaitForBegun(runner, before.begun + 1);
    runner.Forget();
    WaitForIdle(runner);
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(deliveries, 0);  // stopped, or ended after it was forgotten
}

}  // namespace
}  // namespace hopp
