#include "app/window_index.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "search/word_list.h"
#include "support/fake_services.h"
#include "support/owner_queue.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using ::testing::ElementsAre;

class SilentView : public RebuildView {
 public:
  void SetCaption(const std::string&) override {}
  void SetBusyCursor(bool) override {}
  void SetTrayReady(bool) override {}
  void UpdateStatusBar() override {}
};

class WindowIndexTest : public ::testing::Test {
 protected:
  WindowIndexTest() {
    tree.WriteFile("t/note-a.txt");
    tree.WriteFile("t/note-b.txt");
    tree.WriteFile("t/other.txt");
    tree.WriteFile("u/note-u.txt");
    settings.DirList = {tree.Path("t")};
    settings.ScanMyDocument = settings.ScanDeskTop = settings.IgnoreSystem = false;
    settings.WatchChanges = false;
  }

  // The part as the window makes it; each callback records what the window was asked.
  void Make() {
    WindowIndex::Window window;
    window.enableSearchBar = [this](bool on) { calls.push_back(on ? "bar on" : "bar off"); };
    window.selectSearchText = [this] { calls.push_back("select text"); };
    // As the window's RunSearch, which tells the part first.
    window.searchAgain = [this] {
      calls.push_back("search again");
      index->SearchAsked();
    };
    window.readRows = [this] { return list; };
    window.restoreRows = [this](const FoundRows& found) {
      list.chosen.assign(found.chosen.begin(), found.chosen.end());
      list.current = found.current ? static_cast<int64_t>(*found.current) : -1;
    };
    window.updateStatusBar = [this] { ++statusUpdates; };
    window.showWatchNotice = [](const std::string&) {};
    window.reportError = [this](const std::string& message) { errors.push_back(message); };
    window.rebuildStarted = [this] { calls.push_back("started"); };
    window.rebuildFinished = [this] { calls.push_back("finished"); };
    index = std::make_unique<WindowIndex>(session, searcher, rebuilder, settings, kinds, 2,
                                          queue.Poster(), std::move(window));
  }
  // What the rebuilder's worker posts runs, as the window's event loop would run it.
  void FinishRebuild() {
    ASSERT_TRUE(queue.WaitQueued(1));
    queue.RunAll();
  }
  std::string NameAtRow(int64_t row) const {
    const std::optional<uint32_t> entry = session.EntryAtRow(row);
    return entry ? std::string(session.Index().Name(*entry)) : "";
  }
  int64_t RowOf(const std::string& name) const {
    for (int64_t row = 0; row < static_cast<int64_t>(session.Hits().size()); ++row)
      if (NameAtRow(row) == name) return row;
    return -1;
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  KindTable kinds{typeNames};
  test::FixedSpecialFolders folders;
  test::RecordingRecentDocuments recent;
  SilentView view;
  test::OwnerQueue queue;
  WorkerPool pool{2};
  SearchSession session{kinds, pool};
  WordList words;
  Searcher searcher{pool, queue.Poster()};
  IndexRebuilder rebuilder{kinds, folders, recent, view, queue.Poster()};
  Settings settings;
  std::vector<std::string> calls;
  std::vector<std::string> errors;
  WindowIndex::ListRows list;  // what the result list has chosen
  int statusUpdates = 0;
  std::unique_ptr<WindowIndex> index;  // last: it refers to all of the above
};

TEST_F(WindowIndexTest, TheBoxIsSearchedAgainAfterReloadOrWhenSearchedDuringTheRebuild) {
  struct Case {
    const char* what;
    bool reload;             // "ReLoad", else a rebuild without a search (idle reload, "/r")
    bool searchedBefore;     // a search asked before the rebuild began
    bool searchedMeanwhile;  // a search asked while it ran
    std::vector<std::string> calls;
  };
  const std::vector<std::string> bare = {"started", "finished", "bar on", "select text"};
  std::vector<std::string> again = bare;
  again.push_back("search again");
  std::vector<std::string> reload = {"bar off"};
  reload.insert(reload.end(), again.begin(), again.end());
  const Case cases[] = {
      {"ReLoad", true, false, false, reload},
      {"without a search", false, false, false, bare},
      {"without a search, searched meanwhile", false, false, true, again},
      {"without a search, searched before it began", false, true, false, bare},
  };
  for (const Case& c : cases) {
    Make();
    calls.clear();
    if (c.searchedBefore) index->SearchAsked();
    if (c.reload)
      index->BScanClick();
    else
      index->RebuildWithoutSearch({});
    if (c.searchedMeanwhile) index->SearchAsked();
    FinishRebuild();
    EXPECT_EQ(calls, c.calls) << c.what;

    // What was searched meanwhile is searched again once, not after every later rebuild.
    calls.clear();
    index->RebuildWithoutSearch({});
    FinishRebuild();
    EXPECT_EQ(calls, bare) << c.what;
  }
}

TEST_F(WindowIndexTest, OneRebuildRunsAtATimeAndEveryWaiterIsAnsweredWhenItEnds) {
  Make();
  std::vector<std::string> done;
  index->RebuildWithoutSearch([&] { done.push_back("first"); });
  ASSERT_TRUE(rebuilder.Running());  // until what its worker posted has run
  index->BScanClick();               // held off: the search bar stays as it is
  index->RebuildWithoutSearch([&] { done.push_back("second"); });
  EXPECT_EQ(index->RebuildsStarted(), 1u);
  EXPECT_TRUE(done.empty());
  FinishRebuild();
  EXPECT_THAT(done, ElementsAre("first", "second"));
  EXPECT_THAT(calls, ElementsAre("started", "finished", "bar on", "select text"));
  EXPECT_EQ(session.Index().size(), 3u);  // the files of t

  // Once it has ended, the next one starts.
  index->BScanClick();
  EXPECT_EQ(index->RebuildsStarted(), 2u);
  FinishRebuild();
}

TEST_F(WindowIndexTest, TheSessionsIndexIsPublishedFromTheFirstRebuildOn) {
  Make();
  session.SetIndex(test::IndexOf(tree.Path("u"), kinds));  // not the window's index yet
  EXPECT_EQ(index->Published().Current().index, nullptr);

  index->RebuildWithoutSearch({});
  FinishRebuild();
  const PublishedIndex::Snapshot first = index->Published().Current();
  EXPECT_EQ(first.index, session.NewestIndex());
  EXPECT_EQ(first.index->size(), 3u);
  EXPECT_EQ(first.walkMs, index->ReloadTimeMs());

  // Every later change of the session's index reaches the queries of other programs at once.
  session.SetIndex(test::IndexOf(tree.Path("u"), kinds));
  EXPECT_EQ(index->Published().Current().index, session.NewestIndex());
  EXPECT_EQ(index->Published().Current().index->size(), 1u);
}

TEST_F(WindowIndexTest, AFailedRebuildIsReportedAndTheNextOneCanStart) {
  Make();
  settings.ScanMyDocument = true;  // no documents folder is known: the rebuild fails
  index->BScanClick();
  FinishRebuild();
  EXPECT_THAT(errors, ElementsAre("no such special folder"));
  EXPECT_THAT(calls, ElementsAre("bar off", "started", "finished", "bar on", "select text",
                                 "search again"));
  EXPECT_EQ(session.Index().size(), 0u);

  settings.ScanMyDocument = false;
  index->BScanClick();
  FinishRebuild();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(session.Index().size(), 3u);
}

TEST_F(WindowIndexTest, AChangeOnDiskKeepsTheChosenRowsAndIsPublished) {
  settings.WatchChanges = true;
  Make();
  index->RebuildWithoutSearch({});
  FinishRebuild();
  index->SyncLive();  // folders changed since the walk began are listed again
  queue.RunAll();
  session.RunSearch("note", "note", words);
  ASSERT_EQ(session.Hits().size(), 2u);
  list.chosen = {static_cast<int>(RowOf("note-b.txt"))};
  list.current = RowOf("note-b.txt");
  const int statusBefore = statusUpdates;

  // Newer than every other entry: it comes first and moves note-b.txt down a row.
  tree.WriteFile("t/note-c.txt");
  tree.SetMtime("t/note-c.txt", 4000000000);
  index->SyncLive();
  queue.RunAll();
  ASSERT_EQ(session.Hits().size(), 3u);
  EXPECT_EQ(NameAtRow(0), "note-c.txt");
  ASSERT_EQ(list.chosen.size(), 1u);
  EXPECT_EQ(NameAtRow(list.chosen[0]), "note-b.txt");
  EXPECT_EQ(NameAtRow(list.current), "note-b.txt");
  EXPECT_EQ(index->Published().Current().index, session.NewestIndex());
  EXPECT_GT(statusUpdates, statusBefore);
}

}  // namespace
}  // namespace hopp
