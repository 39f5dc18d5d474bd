#include "search/names_merge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/worker_pool.h"
#include "index/index_assembler.h"
#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/synthetic_tree.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using ::testing::Contains;
using ::testing::Not;

// The owner's thread, played by the test's: what the merge posts waits here until the test
// runs it.
class OwnerTasks {
 public:
  NamesMerge::Post Post() {
    return [this](std::function<void()> task) {
      {
        const std::lock_guard hold(lock_);
        tasks_.push_back(std::move(task));
      }
      posted_.notify_all();
    };
  }
  std::function<void()> WaitForTask() {
    std::unique_lock hold(lock_);
    posted_.wait(hold, [this] { return !tasks_.empty(); });
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }
  // Runs what has been posted so far.
  void RunPosted() {
    std::deque<std::function<void()>> tasks;
    {
      const std::lock_guard hold(lock_);
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
  }

 private:
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;  // Under lock_.
};

std::shared_ptr<const FileIndex> IndexOf(const test::TempTree& tree) {
  RebuildRequest request;
  request.dirList = {tree.root()};
  request.options.ScanMyDocument = request.options.ScanDeskTop = false;
  request.options.IgnoreSystem = false;
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  test::FixedSpecialFolders folders;
  RebuildResult result = BuildIndex(request, kinds, folders);
  EXPECT_EQ(result.error, "");
  return std::move(result.index);
}

// Large enough that a job destroyed at once is still taking names.
std::shared_ptr<const FileIndex> LargeIndex() {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  WorkerPool pool(2);
  WalkedTree walked = test::SyntheticWalk(30000);
  return std::make_shared<const FileIndex>(IndexAssembler(walked, kinds, pool).Assemble({"/t"}));
}

size_t CountLowered(const std::vector<std::string>& entries, const std::string& lowered) {
  return std::count_if(entries.begin(), entries.end(), [&](const std::string& entry) {
    std::string folded = entry;
    std::transform(folded.begin(), folded.end(), folded.begin(), ::tolower);
    return folded == lowered;
  });
}

struct MergeCase {
  const char* what;
  std::vector<std::string> held;
  std::function<void(WordList&)> meanwhile;
  std::vector<std::string> holds;  // each once, whatever its letter case
  std::vector<std::string> lacks;
};

TEST(NamesMergeTest, TheNamesJoinTheListWithWhatChangedMeanwhile) {
  test::TempTree tree;
  for (const char* name : {"report.txt", "notes.md", "sub/report.txt", "sub/gone.txt"})
    tree.WriteFile(name);
  const std::shared_ptr<const FileIndex> index = IndexOf(tree);
  const auto nothing = [](WordList&) {};
  const MergeCase cases[] = {
      {"the index's names join the held words",
       {"kept-word"},
       nothing,
       {"kept-word", "report.txt", "notes.md", "sub", "gone.txt"},
       {}},
      {"a name in two folders, and held already in other letters, is held once",
       {"Report.TXT"},
       nothing,
       {"report.txt"},
       {}},
      {"a word added meanwhile is kept",
       {},
       [](WordList& w) { w.Add("typed-meanwhile"); },
       {"typed-meanwhile", "notes.md"},
       {}},
      {"a word added meanwhile that is a file name too is held once",
       {},
       [](WordList& w) { w.Add("notes.md"); },
       {"notes.md"},
       {}},
      {"a word removed meanwhile stays removed",
       {"old-word", "other-word"},
       [](WordList& w) { w.RemoveFromWordList("old-word"); },
       {"other-word", "report.txt"},
       {"old-word"}},
      {"a word removed meanwhile stays removed, though it is a file name",
       {"gone.txt"},
       [](WordList& w) { w.RemoveFromWordList("gone.txt"); },
       {"report.txt"},
       {"gone.txt"}},
  };
  for (const MergeCase& c : cases) {
    WordList words("");
    for (const std::string& word : c.held) words.Add(word);
    OwnerTasks owner;
    int done = 0;
    NamesMerge merge(
        words, index, owner.Post(), [&done] { ++done; }, "");
    c.meanwhile(words);
    EXPECT_FALSE(merge.Delivered()) << c.what;
    owner.WaitForTask()();
    EXPECT_TRUE(merge.Delivered()) << c.what;
    EXPECT_EQ(done, 1) << c.what;
    for (const std::string& word : c.holds)
      EXPECT_EQ(CountLowered(words.entries(), word), 1u) << c.what << ": " << word;
    for (const std::string& word : c.lacks)
      EXPECT_THAT(words.entries(), Not(Contains(word))) << c.what;
  }
}

// A job destroyed before its list is in place (the window closes) delivers nothing, whether it
// was still taking names or its result was waiting for the owner's thread, and leaves the list
// as it was.
TEST(NamesMergeTest, AJobDestroyedBeforeItsDeliveryDeliversNothing) {
  const std::shared_ptr<const FileIndex> index = LargeIndex();
  for (const bool resultWaiting : {false, true}) {
    WordList words("");
    words.Add("held");
    const std::vector<std::string> before = words.entries();
    OwnerTasks owner;
    bool done = false;
    auto merge = std::make_unique<NamesMerge>(
        words, index, owner.Post(), [&done] { done = true; }, "");
    std::function<void()> waiting;
    if (resultWaiting) waiting = owner.WaitForTask();
    merge.reset();
    if (waiting) waiting();
    owner.RunPosted();
    EXPECT_FALSE(done) << resultWaiting;
    EXPECT_EQ(words.entries(), before) << resultWaiting;
  }
}

}  // namespace
}  // namespace hopp
