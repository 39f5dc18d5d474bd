#include "search/search_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>

#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

// A session over 50 files "fNN.txt", f00 newest, with pages of 6 rows (ListUpCount 5).
class SearchSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 50; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "d/f%02d.txt", i);
      tree.WriteFile(name);
      tree.SetMtime(name, 1'700'000'000 - i);
    }
    session.SetIndex(NewIndex());
    session.SetListUpCount(5);
    session.AddListener([this](const SessionChange& change) {
      heard.push_back(change);
      busyWhileHeard.push_back(session.State().ListBusy);
      firstShown.push_back(session.Page().first);
    });
  }

  std::shared_ptr<FileIndex> NewIndex() {
    auto result = BuildIndex(test::TargetsOnly({tree.root()}), kinds, folders);
    EXPECT_EQ(result.error, "");
    return result.index;
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  test::FixedSpecialFolders folders;
  KindTable kinds{typeNames};
  WorkerPool pool{2};
  SearchSession session{kinds, pool};
  WordList words{""};
  std::vector<SessionChange> heard;
  std::vector<bool> busyWhileHeard;
  std::vector<int64_t> firstShown;  // the page the listener saw
};

TEST_F(SearchSessionTest, EveryRowChangeIsAnnouncedOnceWithTheNewPageWhileBusy) {
  session.RunSearch("txt", "txt", words);
  struct Case {
    const char* what;
    std::function<void()> change;
    int64_t first;  // Page().first the listener must see
  } cases[] = {
      {"search", [&] { session.RunSearch("f", "f", words); }, 0},
      {"next page", [&] { session.PageButtonClick(PageButton::Next); }, 6},
      {"down on the last row", [&] { EXPECT_TRUE(session.PageDownFromLastRow()); }, 12},
      {"up on the first row", [&] { EXPECT_TRUE(session.PageUpFromFirstRow()); }, 6},
      {"show all", [&] { session.ShowAllClick(); }, 0},
      {"column click", [&] { session.ColumnClick(0, HitOrder::Name); }, 0},
      {"hits cleared", [&] { session.ClearHits(); }, 0},
      {"new index", [&] { session.SetIndex(NewIndex()); }, 0},
  };
  for (const Case& c : cases) {
    heard.clear();
    busyWhileHeard.clear();
    firstShown.clear();
    c.change();
    ASSERT_EQ(heard.size(), 1u) << c.what;
    EXPECT_EQ(heard[0].kind, SessionChange::Kind::Rows) << c.what;
    EXPECT_TRUE(busyWhileHeard[0]) << c.what;
    EXPECT_EQ(firstShown[0], c.first) << c.what;
    EXPECT_FALSE(session.State().ListBusy) << c.what;
  }
}

TEST_F(SearchSessionTest, PagingThatCannotMoveAnnouncesNothing) {
  session.RunSearch("f", "f", words);
  heard.clear();
  EXPECT_FALSE(session.PageUpFromFirstRow());
  session.PageButtonClick(PageButton::Last);
  heard.clear();
  EXPECT_FALSE(session.PageDownFromLastRow());
  EXPECT_TRUE(heard.empty());
}

TEST_F(SearchSessionTest, RenameAnnouncesTheEntryAndRemovedListenersHearNothing) {
  session.RunSearch("f00", "f00", words);
  const uint32_t entry = *session.EntryAtRow(0);
  const std::shared_ptr<const FileIndex> old = session.SharedIndex();
  int second = 0;
  const auto id = session.AddListener([&](const SessionChange&) { ++second; });
  heard.clear();
  session.RenameEntry(entry, "g00.txt");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, SessionChange::Kind::Entry);
  EXPECT_EQ(heard[0].entry, entry);
  EXPECT_EQ(session.Index().Name(entry), "g00.txt");
  EXPECT_EQ(second, 1);
  // Searches and order builders on other threads may still hold the old index: it is untouched.
  session.RenameEntry(entry, "h00.txt");
  EXPECT_EQ(old->Name(entry), "f00.txt");
  session.RemoveListener(id);
  session.ClearHits();
  EXPECT_EQ(second, 2);
}

// The live index runs the search again after a rename; the renamed row stays, under its new
// name, until the user searches anew.
TEST_F(SearchSessionTest, ARowRenamedInPlaceStaysListedUntilTheNextSearch) {
  session.RunSearch("f0", "f0", words);
  ASSERT_EQ(session.Hits().size(), 10u);
  const uint32_t entry = *session.EntryAtRow(3);
  ASSERT_EQ(session.Index().Name(entry), "f03.txt");
  ASSERT_EQ(std::rename(tree.Path("d/f03.txt").c_str(), tree.Path("d/x03.txt").c_str()), 0);
  session.RenameEntry(entry, "x03.txt");
  ASSERT_EQ(std::rename(tree.Path("d/x03.txt").c_str(), tree.Path("d/y03.txt").c_str()), 0);
  session.RenameEntry(entry, "y03.txt");  // renamed twice: the last name counts
  session.UpdateIndex(NewIndex());
  session.UpdateIndex(NewIndex());
  ASSERT_EQ(session.Hits().size(), 10u);
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(3)), "y03.txt");  // where its age puts it
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(4)), "f04.txt");

  session.RunSearch("f0", "f0", words);
  EXPECT_EQ(session.Hits().size(), 9u);
  session.UpdateIndex(NewIndex());
  EXPECT_EQ(session.Hits().size(), 9u);
}

// Rows whose files the user deleted stay, over the index they belong to, while the live index
// moves on; the next search, a search result over the newest index, clearing the hits or a
// rebuild's index each end that, and the newest index is the one searched then.
TEST_F(SearchSessionTest, RowsTheUserDeletedStayListedUntilTheNextSearch) {
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"search", [&] { session.RunSearch("f0", "f0", words); }},
      {"result elsewhere",
       [&] {
         const std::shared_ptr<const FileIndex> newest = session.NewestIndex();
         EXPECT_TRUE(session.ShowSearchResult(Searcher::Search(newest, "f0", pool), "f0", words));
       }},
      {"clear",
       [&] {
         session.ClearHits();
         EXPECT_EQ(session.NewestIndex(), session.SharedIndex());
         session.RunSearch("f0", "f0", words);
       }},
      {"rebuild",
       [&] {
         session.SetIndex(NewIndex());
         session.RunSearch("f0", "f0", words);
       }},
  };
  for (size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE(ends[i].first);
    session.SetIndex(NewIndex());
    session.RunSearch("f0", "f0", words);
    const std::string gone = "d/f0" + std::to_string(i) + ".txt";
    const size_t before = session.Hits().size();
    ASSERT_EQ(std::remove(tree.Path(gone).c_str()), 0);
    session.HoldShownRows();
    const std::shared_ptr<const FileIndex> shown = session.SharedIndex();
    tree.WriteFile("d/f0new" + std::to_string(i) + ".txt");
    session.UpdateIndex(NewIndex());
    session.UpdateIndex(NewIndex());  // the newest counts
    EXPECT_EQ(session.SharedIndex(), shown);
    EXPECT_NE(session.NewestIndex(), shown);
    EXPECT_EQ(session.Hits().size(), before);
    const auto listsGone = [&] {
      return std::any_of(session.Hits().begin(), session.Hits().end(), [&](uint32_t hit) {
        return session.Index().FullPath(hit) == tree.Path(gone);
      });
    };
    EXPECT_TRUE(listsGone());
    const std::shared_ptr<const FileIndex> newest = session.NewestIndex();

    ends[i].second();
    EXPECT_EQ(session.NewestIndex(), session.SharedIndex());
    if (ends[i].first != std::string("rebuild")) {
      EXPECT_EQ(session.SharedIndex(), newest);
    }
    EXPECT_EQ(session.Hits().size(), before);  // one gone, one new
    EXPECT_FALSE(listsGone());
    tree.WriteFile(gone);
    session.UpdateIndex(NewIndex());  // no longer held: the search runs again over it
    EXPECT_EQ(session.Hits().size(), before + 1);
  }
}

// Without rows held a search needs the newest index, and holding needs shown hits.
TEST_F(SearchSessionTest, NothingIsHeldWithoutShownHits) {
  session.HoldShownRows();
  session.UpdateIndex(NewIndex());
  EXPECT_EQ(session.NewestIndex(), session.SharedIndex());
  session.RunSearch("f", "f", words);
  SearchResult stale = Searcher::Search(session.SharedIndex(), "f", pool);
  session.HoldShownRows();
  session.UpdateIndex(NewIndex());
  EXPECT_FALSE(session.ShowSearchResult(std::move(stale), "f", words));
  EXPECT_NE(session.NewestIndex(), session.SharedIndex());  // still held
}

TEST_F(SearchSessionTest, AResultOverAReplacedIndexIsNotShown) {
  SearchResult stale = Searcher::Search(session.SharedIndex(), "f", pool);
  ASSERT_EQ(stale.hits.size(), 50u);
  session.SetIndex(NewIndex());
  heard.clear();
  EXPECT_FALSE(session.ShowSearchResult(std::move(stale), "f", words));
  EXPECT_TRUE(session.Hits().empty());
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(words.empty());  // nothing was shown, so nothing is remembered

  EXPECT_TRUE(
      session.ShowSearchResult(Searcher::Search(session.SharedIndex(), "f", pool), "f", words));
  EXPECT_EQ(session.Page().count, 6);
  EXPECT_EQ(session.State().SearchText, "f");
}

TEST_F(SearchSessionTest, OnlyASearchWithTextIsRemembered) {
  session.RunSearch("", "", words);  // lists everything
  EXPECT_GT(session.Page().count, 0);
  EXPECT_TRUE(words.empty());
  session.RunSearch("f", "f", words);
  EXPECT_EQ(words.entries(), std::vector<std::string>{"f"});
}

TEST_F(SearchSessionTest, ASearchResetsTheSortSoItsColumnReversesFirst) {
  session.RunSearch("f", "f", words);
  session.ColumnClick(kSortColumnAfterSearch, HitOrder::Time);
  EXPECT_TRUE(session.State().SortReversed);
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f49.txt");  // oldest first
  session.ColumnClick(0, HitOrder::Name);  // another column keeps the flag: Z to A
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f49.txt");
  session.RunSearch("f", "f", words);
  EXPECT_FALSE(session.State().SortReversed);
  EXPECT_EQ(session.State().SortColumnIndex, kSortColumnAfterSearch);
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f00.txt");
}

TEST_F(SearchSessionTest, AnUpdatedIndexKeepsTheSearchItsOrderAndThePage) {
  heard.clear();
  session.UpdateIndex(NewIndex());  // nothing searched yet: nothing shown, the index announced
  EXPECT_TRUE(session.Hits().empty());
  EXPECT_EQ(heard.size(), 1u);
  session.RunSearch("f", "f", words);
  session.ColumnClick(0, HitOrder::Name);  // A to Z
  session.PageButtonClick(PageButton::Next);
  ASSERT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f06.txt");
  std::remove(tree.Path("d/f03.txt").c_str());
  tree.WriteFile("d/f99.txt");
  tree.WriteFile("d/g.txt");  // not a hit of "f"
  heard.clear();
  session.UpdateIndex(NewIndex());
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(session.Hits().size(), 50u);
  EXPECT_EQ(session.Page().first, 6);
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f07.txt");  // f03 is gone
  EXPECT_EQ(session.State().SortColumnIndex, 0);

  // A page beyond the hits that are left becomes the last page.
  ASSERT_EQ(session.PageButtonClick(PageButton::Last).first, 44);
  for (int i = 10; i < 50; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "d/f%02d.txt", i);
    std::remove(tree.Path(name).c_str());
  }
  session.UpdateIndex(NewIndex());
  EXPECT_EQ(session.Hits().size(), 10u);
  EXPECT_EQ(session.Page().first, 4);  // the last page, full
}

// Work the builder posts, run on the test's thread when it asks, as a window's event loop would.
class PostedWork {
 public:
  SearchSession::Post Post() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      posted_.notify_all();
    };
  }
  // Waits for n tasks, then runs them.
  void RunWhenPosted(size_t n) {
    std::vector<std::function<void()>> tasks;
    {
      std::unique_lock lock(mutex_);
      ASSERT_TRUE(
          posted_.wait_for(lock, std::chrono::seconds(10), [&] { return tasks_.size() >= n; }));
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> tasks_;
};

TEST_F(SearchSessionTest, AClickBeforeItsOrderIsBuiltSortsOnceTheBuilderHasIt) {
  PostedWork posted;
  session.BuildOrdersInBackground(2, posted.Post());
  session.SetIndex(NewIndex());  // the builder starts with it
  session.RunSearch("f", "f", words);
  session.ColumnClick(kSortColumnAfterSearch, HitOrder::Name);  // Z to A, once built
  EXPECT_TRUE(session.SortPending());
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f00.txt");  // newest first meanwhile
  posted.RunWhenPosted(4);  // every order built and its notice run here
  EXPECT_FALSE(session.SortPending());
  EXPECT_TRUE(session.State().SortReversed);
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f49.txt");
  session.ColumnClick(kSortColumnAfterSearch, HitOrder::Name);  // built now: at once
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f00.txt");

  // Two clicks on one column while its order is built: reversed twice.
  session.SetIndex(NewIndex());
  session.RunSearch("f", "f", words);
  session.ColumnClick(0, HitOrder::Name);
  session.ColumnClick(0, HitOrder::Name);
  posted.RunWhenPosted(4);
  EXPECT_TRUE(session.State().SortReversed);
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f49.txt");

  // A search in between drops the waiting sort: the new hits stay newest first.
  session.SetIndex(NewIndex());
  session.RunSearch("f", "f", words);
  session.ColumnClick(kSortColumnAfterSearch, HitOrder::Name);
  EXPECT_TRUE(session.SortPending());
  session.RunSearch("f", "f", words);
  EXPECT_FALSE(session.SortPending());
  posted.RunWhenPosted(4);
  EXPECT_EQ(session.Index().Name(*session.EntryAtRow(0)), "f00.txt");
  EXPECT_FALSE(session.State().SortReversed);
}

}  // namespace
}  // namespace hopp
