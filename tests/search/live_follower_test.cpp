#include "search/live_follower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "index/rebuild.h"
#include "search/word_list.h"
#include "support/fake_services.h"
#include "support/owner_queue.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

class LiveFollowerTest : public ::testing::Test {
 protected:
  LiveFollowerTest() {
    tree.WriteFile("t/note-old.txt");
    tree.WriteFile("t/other.txt");
    tree.WriteFile("u/note-u.txt");
  }

  // As the window does after a rebuild: the follower told of the new index's walk, the index put
  // in the session and followed from then on. What the live index hands over meanwhile (folders
  // changed since the walk began are listed again) is in before it returns.
  void Rebuild(const std::string& target) {
    const RebuildRequest request = test::TargetsOnly({tree.Path(target)}, 2);
    const RebuildResult built = BuildIndex(request, kinds, folders);
    ASSERT_TRUE(built.error.empty()) << built.error;
    LiveRules rules = RulesOfPlan(built.plan, request.options, 2);
    rules.walkStarted = built.WalkStartTime;
    follower.Rebuilt(std::move(rules));
    session.SetIndex(built.index);
    follower.Follow(true);
    Deliver();
  }
  // Runs what the live thread has handed over for every change made on disk so far.
  void Deliver() {
    follower.Sync();
    queue.RunAll();
  }
  std::vector<std::string> Shown() const { return NamesOf(session.Index(), session.Hits()); }
  static std::vector<std::string> NamesOf(const FileIndex& index, const HitList& hits) {
    std::vector<std::string> names;
    for (uint32_t hit : hits) names.emplace_back(index.Name(hit));
    std::sort(names.begin(), names.end());  // equal times have no order of their own here
    return names;
  }
  static bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  KindTable kinds{typeNames};
  test::FixedSpecialFolders folders;
  WorkerPool pool{2};
  SearchSession session{kinds, pool};
  WordList words;
  test::OwnerQueue queue;
  struct Delivered {
    std::string query;               // the one its hits were searched for
    std::vector<std::string> names;  // of those hits
  };
  std::vector<Delivered> updates;
  LiveFollower follower{
      session,
      kinds,
      queue.Poster(),
      [this](LiveFollower::Update update) {
        if (update.result)
          updates.push_back({update.result->query, NamesOf(*update.index, update.result->hits)});
        else
          updates.push_back({"no query", {}});
        session.UpdateIndex(std::move(update.index), std::move(update.result));
      },
      [] {},
      LiveIndex::Options{.threads = 2}};
};

TEST_F(LiveFollowerTest, AChangeOnDiskReachesTheOwnerWithTheShownQuerysHits) {
  Rebuild("t");
  session.RunSearch("note", "note", words);  // asked once watching is on: the follower hears it
  tree.WriteFile("t/note-new.txt");
  tree.WriteFile("t/unrelated.txt");
  Deliver();
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back().query, "note");
  EXPECT_EQ(updates.back().names, (std::vector<std::string>{"note-new.txt", "note-old.txt"}));
  EXPECT_EQ(Shown(), updates.back().names);

  // Without a shown query the index still follows; no search is done for it.
  session.ClearHits();
  tree.WriteFile("t/note-newer.txt");
  Deliver();
  EXPECT_EQ(updates.back().query, "no query");
  session.RunSearch("newer", "newer", words);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"note-newer.txt"}));
}

TEST_F(LiveFollowerTest, ARebuildsNewIndexDropsALateLiveUpdate) {
  Rebuild("t");
  session.RunSearch("note", "note", words);
  updates.clear();
  tree.WriteFile("t/note-new.txt");
  follower.Sync();  // its update, of the index of t, is on its way to the owner
  Rebuild("u");     // the rebuild's index, of u, came first
  session.RunSearch("note", "note", words);
  tree.WriteFile("u/note-late.txt");
  Deliver();
  ASSERT_FALSE(updates.empty());
  for (const Delivered& update : updates) EXPECT_FALSE(Contains(update.names, "note-new.txt"));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"note-late.txt", "note-u.txt"}));
}

TEST_F(LiveFollowerTest, TurningWatchingOffStopsUpdates) {
  Rebuild("t");
  session.RunSearch("note", "note", words);
  updates.clear();
  tree.WriteFile("t/note-new.txt");
  follower.Sync();  // its update is on its way to the owner
  follower.Follow(false);
  EXPECT_FALSE(follower.Watching());
  queue.RunAll();
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"note-old.txt"}));

  // On again, it follows the disk from the session's index.
  follower.Follow(true);
  EXPECT_TRUE(follower.Watching());
  Deliver();
  tree.WriteFile("t/note-again.txt");
  Deliver();
  ASSERT_FALSE(updates.empty());
  EXPECT_TRUE(Contains(Shown(), "note-again.txt"));
}

}  // namespace
}  // namespace hopp
