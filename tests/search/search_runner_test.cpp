#include "search/search_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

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

}  // namespace
}  // namespace hopp
