#include "index/rebuild.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using ::testing::ElementsAre;

// The window's side of a rebuild: what it was told, in order, and a queue standing in for its
// event loop.
class RecordingView : public RebuildView {
 public:
  void SetCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
  void SetBusyCursor(bool busy) override { calls.push_back(busy ? "busy" : "normal"); }
  void SetTrayReady(bool ready) override { calls.push_back(ready ? "ready" : "preparing"); }
  void UpdateStatusBar() override { calls.push_back("status"); }

  IndexRebuilder::Post Poster() {
    // The closure keeps a bare pointer to the view, so the view must outlive the rebuilder. The
    // lock is needed because posting happens on the worker while the test thread waits in
    // RunPosted.
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex);
      posted.push_back(std::move(task));
      arrived.notify_all();
    };
  }
  // Runs the next task posted by the worker, as the event loop would.
  void RunPosted() {
    std::unique_lock lock(mutex);
    arrived.wait(lock, [&] { return !posted.empty(); });
    auto task = std::move(posted.front());
    posted.pop_front();
    // The task runs without the lock, as it may call back into code that posts again, and this
    // mutex cannot be locked twice by one thread.
    lock.unlock();
    task();
  }

  std::vector<std::string> calls;
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::function<void()>> posted;
};

class RebuildTest : public ::testing::Test {
 protected:
  RebuildRequest Request() {
    RebuildRequest request;
    request.dirList = {tree.Path("t")};
    // The special folders are on by default and unknown to the fixture's folders, so leaving them
    // on would make every rebuild fail.
    request.options.ScanMyDocument = request.options.ScanDeskTop = request.options.IgnoreSystem =
        false;
    return request;
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  test::FixedSpecialFolders folders;
  test::RecordingRecentDocuments recent;
  // Built from typeNames, so it has to be declared after it: members are initialised in order of
  // declaration.
  KindTable kinds{typeNames};
  RecordingView view;
};

TEST_F(RebuildTest, OneRebuildAtATimeAndWaitersAnsweredWhenItEnds) {
  tree.WriteFile("t/a.txt");
  IndexRebuilder rebuilder(kinds, folders, recent, view, view.Poster());
  std::vector<size_t> sizes;
  ASSERT_TRUE(rebuilder.RebuildIndex(Request(),
                                     [&](RebuildResult r) { sizes.push_back(r.index->size()); }));
  // The refused call must drop its callback as well; if it ran, 99 would turn up in sizes.
  EXPECT_FALSE(rebuilder.RebuildIndex(Request(), [&](RebuildResult) { sizes.push_back(99); }));
  bool answered = false;
  rebuilder.WhenIdle([&] { answered = true; });
  // The worker may have finished by now, but the rebuild counts as running until its posted task
  // has run, so this cannot fail by timing.
  EXPECT_FALSE(answered);
  view.RunPosted();
  EXPECT_THAT(sizes, ElementsAre(1u));
  EXPECT_TRUE(answered);
  EXPECT_FALSE(rebuilder.Running());
  EXPECT_THAT(view.calls, ElementsAre("busy", "caption Getting File Names...", "preparing",
                                      "caption File List Complete", "normal", "status", "ready"));
}

TEST_F(RebuildTest, ResetRecentHandsOverExactlyTheNewestEntriesNewestLast) {
  for (int i = 0; i < 10; ++i) {
    const std::string rel = "t/f" + std::to_string(i);
    tree.WriteFile(rel);
    // Distinct times, one second apart, leave no ties, so the three newest are exactly f7, f8 and
    // f9.
    tree.SetMtime(rel, 1'600'000'000 + i);  // f9 is the newest
  }
  tree.SetMtime("t", 1);
  RebuildRequest request = Request();
  request.options.ResetRecent = true;
  request.options.ResetRecentCount = 3;
  IndexRebuilder rebuilder(kinds, folders, recent, view, view.Poster());
  ASSERT_TRUE(rebuilder.RebuildIndex(request, [](RebuildResult) {}));
  view.RunPosted();
  EXPECT_THAT(recent.added, ElementsAre(tree.Path("t/f7"), tree.Path("t/f8"), tree.Path("t/f9")));

  recent.added.clear();
  // Request() leaves ResetRecent alone, and BuildIndex is given no recent list, so only the direct
  // calls below add to it.
  const RebuildResult all = BuildIndex(Request(), kinds, folders);
  PushRecentDocuments(*all.index, 30, recent);  // more asked than there are: every entry once
  // Ten files and not eleven: the target folder t has no entry of its own.
  EXPECT_EQ(recent.added.size(), 10u);
  EXPECT_EQ(recent.added.back(), tree.Path("t/f9"));
  recent.added.clear();
  PushRecentDocuments(*all.index, 0, recent);
  EXPECT_TRUE(recent.added.empty());
}

TEST_F(RebuildTest, FailedRebuildLeavesAnEmptyIndexAndTheNextOneCanStart) {
  IndexRebuilder rebuilder(kinds, folders, recent, view, view.Poster());
  RebuildRequest request = Request();
  request.options.ScanMyDocument = true;  // no documents folder is known: the rebuild fails
  std::string error;
  ASSERT_TRUE(rebuilder.RebuildIndex(request, [&](RebuildResult r) { error = r.error; }));
  view.RunPosted();
  EXPECT_EQ(error, "no such special folder");
  // A rebuild that failed must still release the running state, or this start would be refused.
  EXPECT_TRUE(rebuilder.RebuildIndex(Request(), [](RebuildResult) {}));
  view.RunPosted();
}

TEST_F(RebuildTest, WaitersAreAnsweredWhenShowingOrAnotherWaiterThrows) {
  tree.WriteFile("t/a.txt");
  IndexRebuilder rebuilder(kinds, folders, recent, view, view.Poster());
  struct Case {
    const char* what;
    bool readyThrows, firstWaiterThrows;
  } cases[] = {{"ready throws", true, false}, {"a waiter throws", false, true}};
  // Both cases share one rebuilder, so the second start also proves that the first exception left
  // it usable.
  for (const Case& c : cases) {
    ASSERT_TRUE(rebuilder.RebuildIndex(Request(), [&](RebuildResult) {
      if (c.readyThrows) throw std::runtime_error("window failed");
    })) << c.what;
    int answered = 0;
    rebuilder.WhenIdle([&] {
      // Counted before the throw, so answered reaches 2 only if the second waiter is called too.
      ++answered;
      if (c.firstWaiterThrows) throw std::runtime_error("waiter failed");
    });
    rebuilder.WhenIdle([&] { ++answered; });
    // The exception is not swallowed: it leaves the posted task, but only after both waiters were
    // called and the running state was cleared.
    EXPECT_THROW(view.RunPosted(), std::runtime_error) << c.what;
    EXPECT_EQ(answered, 2) << c.what;
    EXPECT_FALSE(rebuilder.Running()) << c.what;
  }
}

// A language switch retranslates the rebuild's own captions and nothing else, also where the
// old and new texts coincide.
TEST(RetranslatedCaptionTest, OnlyTheRebuildTextsFollowTheLanguage) {
  const IndexRebuilder::Texts english;
  const IndexRebuilder::Texts japanese{"取得中...", "完了"};
  const struct {
    std::string shown;
    std::string expected;
  } cases[] = {
      {"Getting File Names...", "取得中..."},
      {"File List Complete", "完了"},
      {"Hopp", "Hopp"},
      {"/home/user/File List Complete", "/home/user/File List Complete"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RetranslatedCaption(c.shown, english, japanese), c.expected) << c.shown;
  EXPECT_EQ(RetranslatedCaption("完了", japanese, english), "File List Complete");
}

}  // namespace
}  // namespace hopp
