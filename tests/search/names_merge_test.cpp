/*
 * Runs a names job against a word list and checks the list afterwards. The job works from a
 * finished index and posts its result to an owner queue. The tests take that delivery and call it
 * themselves, so they decide what happens to the list, or to the job, before the result goes in.
 * The word list and the queue are declared before the job and so outlive it.
 */
#include "search/names_merge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/worker_pool.h"
#include "index/index_assembler.h"
#include "support/fake_services.h"
#include "support/owner_queue.h"
#include "support/synthetic_tree.h"
#include "support/temp_tree.h"
#include "support/tree_rebuild.h"

namespace hopp {
namespace {

using ::testing::Contains;
using ::testing::Not;

std::shared_ptr<const FileIndex> IndexOf(const test::TempTree& tree) {
  RebuildResult result = test::RebuildOfTree(tree);
  // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that returns
  // void.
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

// Only the entries are folded, so `lowered` must be lower case already. If the list held both
// "Report.TXT" and "report.txt", the count for "report.txt" would be 2, which is how a double
// entry shows up.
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
  // Written in lower case, because CountLowered compares them with folded entries.
  std::vector<std::string> holds;  // each once, whatever its letter case
  // Compared exactly, letter case included.
  std::vector<std::string> lacks;
};

TEST(NamesMergeTest, TheNamesJoinTheListWithWhatChangedMeanwhile) {
  test::TempTree tree;
  // "report.txt" lies in two folders, so the index offers that name twice.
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
    test::OwnerQueue owner;
    int done = 0;
    NamesMerge merge(
        words, index, owner.Poster(), [&done] { ++done; }, "");
    // The job was started before this change, and its result cannot go in until the delivery is
    // called below. The change therefore falls in between, however far the job has got.
    c.meanwhile(words);
    EXPECT_FALSE(merge.Delivered()) << c.what;
    const std::function<void()> delivery = owner.TakeNext();
    // Calling an empty std::function would throw, so the case ends here instead.
    ASSERT_TRUE(delivery) << c.what;
    delivery();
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
    test::OwnerQueue owner;
    bool done = false;
    // Held by pointer so that the job can be destroyed while its list and queue live on.
    auto merge = std::make_unique<NamesMerge>(
        words, index, owner.Poster(), [&done] { done = true; }, "");
    std::function<void()> waiting;
    if (resultWaiting) {
      waiting = owner.TakeNext();
      ASSERT_TRUE(waiting);
    }
    merge.reset();
    // The delivery is called after its job is gone, so it must notice that and touch neither the
    // list nor the callback.
    if (waiting) waiting();
    owner.RunAll();
    EXPECT_FALSE(done) << resultWaiting;
    EXPECT_EQ(words.entries(), before) << resultWaiting;
  }
}

}  // namespace
}  // namespace hopp
