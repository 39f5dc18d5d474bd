/*
 * Checks LiveIndex against the real file system: tests change a temporary tree, call Sync, and
 * compare the latest index with one that BuildIndex makes afresh from the same request. The
 * fixture's Start builds the base index, puts it in the Receiver and hands it to the live index
 * with its rules and generation 1. Updates then arrive on the live index's side and replace the
 * Receiver's index under its mutex. A test must call Sync between its last change and a
 * comparison, since the rebuild sees the change at once. One test draws its changes from a seeded
 * generator; the others stage a particular situation.
 */
#include "index/live_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/index_rows.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

using test::IndexRow;
using test::IndexRows;

// The tuple holds size, time, attributes and kind, in the order that the diff in
// ExpectSameAsRebuild names them.
std::string Text(const IndexRow& row) {
  return std::to_string(std::get<0>(row)) + " " + std::to_string(std::get<1>(row)) + " " +
         std::to_string(std::get<2>(row)) + " " + std::to_string(std::get<3>(row));
}

// What searches and orders rely on, however the index was made: entries numbered newest first,
// each rank's slot right after the one before, the folders among them listed apart, and a
// filter that covers the arena.
void ExpectLaidOutNewestFirst(const FileIndex& index, const std::string& context) {
  std::vector<uint32_t> folders;
  // Where the next slot must begin. A slot ends at its one NUL, so a 5-byte slot at offset 0 puts
  // rank 1 at offset 6.
  uint32_t offset = 0;
  for (uint32_t rank = 0; rank < index.size(); ++rank) {
    // An ASSERT leaves this helper only; the caller still goes on to its own comparison.
    if (rank > 0) {
      ASSERT_GE(index.Time(rank - 1), index.Time(rank)) << context << "rank " << rank;
    }
    ASSERT_EQ(index.RankOffset(rank), offset) << context << "rank " << rank;
    offset += static_cast<uint32_t>(std::strlen(index.SearchArena().data() + offset)) + 1;
    if (index[rank].IsFolder()) folders.push_back(rank);
  }
  // Bytes left over after the last slot would show here. For an empty index both sides are 0.
  EXPECT_EQ(offset, index.SearchArena().size()) << context;
  EXPECT_EQ(folders, index.FoldersNewestFirst()) << context;
  EXPECT_TRUE(index.Filter().Covers(index)) << context;
}

// The live index as the window would hold it: the latest one handed over.
class Receiver {
 public:
  // Runs the task at once on the thread that posts it, so a callback that blocks also blocks the
  // live index's thread.
  LiveIndex::Post Post() {
    return [](std::function<void()> task) { task(); };
  }
  // The callback keeps a pointer to this Receiver, which must therefore outlive the LiveIndex. The
  // fixture ensures it: the receiver is a member, the live index a local of the test body.
  LiveIndex::Updated Updated() {
    return [this](std::shared_ptr<FileIndex> index, uint64_t generation) {
      std::unique_lock lock(mutex);
      if (hold) {
        // Set and announced before waiting, so that WaitUntilHeld can return; the wait gives up
        // the mutex, so that Release can take it.
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !hold; });
      }
      // Compared after the wait, because the accepted generation may change while the update is
      // held. An index grown from an older base is dropped.
      if (generation != acceptedGeneration) return;
      latest = std::move(index);
      ++updates;
    };
  }
  // Holds the live thread in its hand-over until Release(), so that its inotify queue fills.
  void HoldNextUpdate() {
    std::lock_guard lock(mutex);
    hold = true;
    // Cleared so that an earlier hold can't satisfy the next WaitUntilHeld.
    held = false;
  }
  bool WaitUntilHeld() {
    std::unique_lock lock(mutex);
    // The predicate also covers a hold that began before this call. After ten seconds without one
    // the result is false, and the test fails instead of hanging.
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }
  // The returned pointer keeps its index alive even if an update replaces it right afterwards.
  std::shared_ptr<const FileIndex> Latest() {
    std::lock_guard lock(mutex);
    return latest;
  }

  // Guards the fields below and also the fixture's lastStatus, which the status callback writes.
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false, held = false;
  std::shared_ptr<const FileIndex> latest;
  // Matches the generation that Start passes to SetBase; a test that swaps in another base has to
  // raise it.
  uint64_t acceptedGeneration = 1;
  int updates = 0;
};

class LiveIndexTest : public ::testing::Test {
 protected:
  // "t" and "u" are the targets, "out" lies beside them, and "stable" is kept out of the random
  // changes so that one file is sure to exist.
  LiveIndexTest() {
    for (const char* folder : {"t", "u", "out", "t/excl", "stable"}) tree.MakeDir(folder);
    tree.WriteFile("stable/file.txt", "x");
  }

  // Made anew on each call from onlyFolders and extraTargets, so a test must set these before
  // Start; the base and the later rebuilds then follow the same request.
  RebuildRequest Request() const {
    RebuildRequest request;
    request.dirList = {tree.Path("t"), tree.Path("u"), "-" + tree.Path("t/excl")};
    for (const std::string& target : extraTargets) request.dirList.push_back(tree.Path(target));
    request.options.ScanMyDocument = request.options.ScanDeskTop = request.options.IgnoreSystem =
        false;
    request.options.ScanOnlyFolder = onlyFolders;
    request.threads = 2;
    return request;
  }

  // afterWalk: runs between the walk and the watches being set.
  std::unique_ptr<LiveIndex> Start(LiveIndex::Options options = {},
                                   const std::function<void()>& afterWalk = {}) {
    options.threads = 2;
    auto live = std::make_unique<LiveIndex>(kinds, options, receiver.Post(), receiver.Updated(),
                                            [this](const WatchStatus& status) {
                                              std::lock_guard lock(receiver.mutex);
                                              lastStatus = status;
                                            });
    const RebuildResult built = BuildIndex(Request(), kinds, folders);
    // The base is put in by hand, so Latest() has an index even if no update ever arrives.
    receiver.latest = built.index;
    if (afterWalk) afterWalk();
    LiveRules rules = RulesOfPlan(built.plan, Request().options, 2);
    // Tells the live index when the walk began, since changes made from then until the watches are
    // set raise no event for it.
    rules.walkStarted = built.WalkStartTime;
    live->SetBase(built.index, std::move(rules), 1);
    live->Sync();
    return live;
  }

  // The rebuild uses the same kind table as the live index, so equal extensions have equal row
  // numbers and the kinds can be compared as numbers.
  void ExpectSameAsRebuild(const std::string& context) {
    const RebuildResult fresh = BuildIndex(Request(), kinds, folders);
    ExpectLaidOutNewestFirst(*receiver.Latest(), context);
    const auto live = IndexRows(*receiver.Latest());
    const auto rebuilt = IndexRows(*fresh.index);
    // The rows are looked up by path and say nothing of rank, so the order is compared separately
    // once they agree.
    if (live == rebuilt) return ExpectSameOrder(*fresh.index, context);
    std::ostringstream diff;
    for (const auto& [path, row] : rebuilt)
      if (!live.contains(path))
        diff << "missing " << path << "\n";
      else if (live.at(path) != row)
        diff << "differs " << path << ": size, time, attributes, kind " << Text(live.at(path))
             << " live, " << Text(row) << " rebuilt\n";
    // The loop above goes through the rebuilt rows and can't see paths that only the live index
    // holds.
    for (const auto& [path, row] : live)
      if (!rebuilt.contains(path)) diff << "extra " << path << "\n";
    ADD_FAILURE() << context << "\n" << diff.str();
  }

  // Entries of equal time too come in the rebuild's order.
  void ExpectSameOrder(const FileIndex& rebuilt, const std::string& context) {
    const std::vector<std::string> live = test::RankedPaths(*receiver.Latest());
    const std::vector<std::string> fresh = test::RankedPaths(rebuilt);
    // Stops at the end of the shorter list, so either side may have run out: live {a, b} against
    // rebuilt {a, b, c} reports rank 2 as "(end)" and c.
    const auto [l, f] = std::mismatch(live.begin(), live.end(), fresh.begin(), fresh.end());
    if (l == live.end() && f == fresh.end()) return;
    ADD_FAILURE() << context << "\nrank " << (l - live.begin()) << ": live "
                  << (l == live.end() ? "(end)" : *l) << ", rebuilt "
                  << (f == fresh.end() ? "(end)" : *f);
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  test::FixedSpecialFolders folders;
  // Built from typeNames, which must stay declared before it.
  KindTable kinds{typeNames};
  Receiver receiver;
  WatchStatus lastStatus;
  bool onlyFolders = false;
  std::vector<std::string> extraTargets;
};

// Random changes anywhere below the temporary tree, inside the targets and out of them.
class RandomChanges {
 public:
  // The seed fixes the numbers drawn, but Pick applies them to lists in the order the file system
  // returns, so the text from Step is what tells which changes a run made.
  RandomChanges(const test::TempTree& tree, uint32_t seed) : tree_(tree), random_(seed) {}

  std::string Step() {
    // Listed again for each step, because the one before may have moved or removed what was there.
    std::vector<std::string> dirs, files;
    List(dirs, files);
    const std::string dir = Pick(dirs);
    // Sixteen equal draws: creating, moving and changing a link's target have two each, the other
    // cases one. The default is reached by 14 alone.
    switch (random_() % 16) {
      case 0:
      case 1: {
        const std::string path = dir + "/" + Name();
        Write(path, random_() % 3000);
        return "create " + path;
      }
      case 2: {
        const std::string path = dir + "/" + Name();
        // Results of these calls are not checked. If the name is taken, the tree stays as it is
        // while the log still says "mkdir"; the comparison holds either way, since the rebuild
        // reads whatever is there.
        mkdir(path.c_str(), 0755);
        return "mkdir " + path;
      }
      case 3: {  // a tree made outside, then moved in as a whole
        const std::string made = tree_.Path("out/") + Name();
        mkdir(made.c_str(), 0755);
        mkdir((made + "/inner").c_str(), 0755);
        Write(made + "/inner/" + Name(), 10);
        Write(made + "/" + Name(), 20);
        const std::string to = dir + "/" + Name();
        rename(made.c_str(), to.c_str());
        return "move tree in " + to;
      }
      case 4:
      case 5: {  // a move or rename of a file or folder, within and across folders
        const std::string from = Pick(random_() % 2 ? files : dirs);
        const std::string to =
            (random_() % 2 ? dir : fs::path(from).parent_path().string()) + "/" + Name();
        // A folder can't move into itself. The slash matters: moving "a1" to "a10" is allowed,
        // moving "a1" to "a1/B7" is not.
        if (IsProtected(from) || to.starts_with(from + "/")) return "no move";
        rename(from.c_str(), to.c_str());
        return "move " + from + " to " + to;
      }
      case 6: {
        const std::string victim = Pick(random_() % 3 ? files : dirs);
        if (IsProtected(victim)) return "no delete";
        std::error_code ec;
        fs::remove_all(victim, ec);
        return "delete " + victim;
      }
      case 7: {
        const std::string file = Pick(files);
        if (IsProtected(file)) return "no write";
        Write(file, random_() % 5000);
        return "write " + file;
      }
      case 8: {
        const std::string file = Pick(files);
        if (IsProtected(file)) return "no chmod";
        // Changes the mode but not the modification time, so the index has to notice it by other
        // means. A later write to a 0444 file fails for an ordinary user and changes nothing.
        chmod(file.c_str(), random_() % 2 ? 0444 : 0644);
        return "chmod " + file;
      }
      case 9: {  // one of a few instants, so that many entries share their time
        const std::string any = Pick(random_() % 2 ? files : dirs);
        if (IsProtected(any)) return "no touch";
        Touch(any, Instant());
        return "touch " + any;
      }
      case 15: {  // a folder and everything in it at one instant, as a coarse clock makes them
        const std::string folder = Pick(dirs);
        const struct timespec instant = Instant();
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
          Touch(entry.path().string(), instant);
        if (!IsProtected(folder)) Touch(folder, instant);
        return "touch all of " + folder;
      }
      case 10: {
        const std::string path = dir + "/" + Name();
        const std::string target = LinkTarget(dir);
        [[maybe_unused]] const int made = symlink(target.c_str(), path.c_str());
        return "link " + path + " to " + target;
      }
      case 11:
      case 12:
        return ChangeLinkTarget();
      case 13: {  // a chain: the link in the middle is pointed elsewhere
        const std::string chain = tree_.Path("t/chain");
        // symlink() doesn't replace an existing name, so the old link has to go first.
        unlink(chain.c_str());
        // One draw in six gives "t/chain" itself: a link that loops and leads nowhere.
        const std::string target = LinkTarget(tree_.Path("t"));
        [[maybe_unused]] const int made = symlink(target.c_str(), chain.c_str());
        return "chain to " + target;
      }
      default: {
        const std::string fifo = dir + "/" + Name();
        mkfifo(fifo.c_str(), 0644);
        return "fifo " + fifo;
      }
    }
  }

 private:
  // Where links point: names that come and go as folders or files, in the targets and out of
  // them, in excluded and hidden folders, through other links, relative and absolute.
  static constexpr const char* kTargets[] = {"out/L0",    "out/L1",      "t/L2",       "u/L3",
                                             "t/excl/L4", "out/.hid/L5", "out/L0/deep"};

  // Of six draws one is the parent folder, one the chain, one a relative path and three absolute
  // ones. From "t/a2", for example, "out/L0" becomes "../../out/L0". The modulo 7 must match the
  // length of kTargets.
  std::string LinkTarget(const std::string& from) {
    switch (random_() % 6) {
      case 0:
        return "..";
      case 1:
        return tree_.Path("t/chain");
      case 2:
        return fs::relative(tree_.Path(kTargets[random_() % 7]), from).string();
      default:
        return tree_.Path(kTargets[random_() % 7]);
    }
  }

  // Flips one of the places links point to: what exists is removed or moved, what is missing is
  // made as a folder or a file. Links to it thereby gain and lose their target without being
  // touched themselves.
  std::string ChangeLinkTarget() {
    const std::string path = tree_.Path(kTargets[random_() % 7]);
    std::error_code ec;
    // Looks at the name itself without following it, so a dangling link here counts as present.
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
      if (random_() % 2) {
        fs::remove_all(path, ec);
        return "remove " + path;
      }
      const std::string to = tree_.Path(kTargets[random_() % 7]);
      // True for "out/L0" moved to "out/L0/deep", which would put a folder inside itself.
      if (to.starts_with(path + "/")) return "no move";
      rename(path.c_str(), to.c_str());
      return "move " + path + " to " + to;
    }
    // "out/.hid" and "out/L0" may be missing. If "out/L0" is a file, this fails into ec and the
    // calls below change nothing.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (random_() % 2) {
      mkdir(path.c_str(), 0755);
      return "mkdir " + path;
    }
    Write(path, 5);
    return "create " + path;
  }

  // Keeps the targets, the excluded folder and the fallback file in place. Apart from "stable" the
  // match is exact, so what lies in the targets may change. No unprotected folder holds a
  // protected one, so removing it can't take one along.
  bool IsProtected(const std::string& path) const {
    for (const char* kept : {"t", "u", "out", "t/excl", "stable", "stable/file.txt"})
      if (path == tree_.Path(kept)) return true;
    return path == tree_.root() || path.starts_with(tree_.Path("stable"));
  }

  void List(std::vector<std::string>& dirs, std::vector<std::string>& files) const {
    for (const char* top : {"t", "u", "out"}) {
      dirs.push_back(tree_.Path(top));
      for (const auto& entry : fs::recursive_directory_iterator(tree_.Path(top))) {
        // is_directory() follows links, so without this a link to a folder would be listed as a
        // folder.
        if (entry.is_symlink()) continue;
        if (entry.is_directory())
          dirs.push_back(entry.path().string());
        else if (entry.is_regular_file())
          files.push_back(entry.path().string());
      }
    }
    // Pick takes a remainder by the list's size, which must not be 0. Steps that would alter this
    // file find it protected and do nothing.
    if (files.empty()) files.push_back(tree_.Path("stable/file.txt"));
  }

  std::string Pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

  struct timespec Instant() {
    return {1'500'000'000 + static_cast<time_t>(random_() % 3), 0};
  }
  static void Touch(const std::string& path, const struct timespec& instant) {
    // The first element is the access time, left as it is; the second is the modification time.
    // Links aren't followed, so a link's own time is set, not its target's.
    const struct timespec times[2] = {{0, UTIME_OMIT}, instant};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }

  // 6 stems, 50 numbers and 5 extensions make 1500 names, few enough for steps to hit an existing
  // name now and then.
  std::string Name() {
    static const char* const kStems[] = {"a", "B", "Überweisung", ".hidden", "Readme", "x y"};
    static const char* const kExts[] = {"", ".txt", ".JPG", ".tar.gz", ".c"};
    return std::string(kStems[random_() % 6]) + std::to_string(random_() % 50) +
           kExts[random_() % 5];
  }

  static void Write(const std::string& path, size_t bytes) {
    // With O_NONBLOCK, opening a fifo that has no reader fails; without it the open would wait
    // forever, as a name drawn here may belong to a fifo from an earlier step.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return;
    const std::string data(bytes, 'z');
    [[maybe_unused]] const ssize_t written = write(fd, data.data(), data.size());
    close(fd);
  }

  const test::TempTree& tree_;
  std::mt19937 random_;
};

TEST_F(LiveIndexTest, AfterRandomChangesTheLiveIndexEqualsAFreshRebuild) {
  for (const bool folderOnly : {false, true}) {
    onlyFolders = folderOnly;
    for (uint32_t seed : {1u, 2u, 3u}) {
      // The tree carries over from one seed to the next; each run walks it afresh for its base.
      auto live = Start();
      RandomChanges changes(tree, seed + (folderOnly ? 100 : 0));
      std::string log;
      for (int step = 0; step < 60; ++step) {
        log += changes.Step() + "\n";
        // Compares after steps 4, 9 and so on up to 59, twelve times a run, so that five changes
        // pile up before each Sync.
        if (step % 5 != 4) continue;
        live->Sync();
        ExpectSameAsRebuild("seed " + std::to_string(seed) + (folderOnly ? " folders only" : "") +
                            " after\n" + log);
        // Stops at the first difference; later steps would only repeat it under a longer log.
        if (HasFailure()) return;
      }
    }
  }
}

// Sizes from 4 GiB on and the times' top bits (here different for every file) are kept apart
// from the entries: they must follow their entries as fresh ones slot in between the kept ones,
// and leave with them.
TEST_F(LiveIndexTest, LargeSizesAndTimesFollowTheirEntriesThroughChanges) {
  // Growing a file with truncate writes no data, so gigabytes cost almost no disk space. The time
  // is set last because truncate moves it.
  const auto sparse = [&](const std::string& rel, off_t size, int64_t seconds) {
    ASSERT_EQ(truncate(tree.WriteFile(rel).c_str(), size), 0) << rel;
    tree.SetMtime(rel, seconds);
  };
  sparse("t/old-5g.img", 5LL << 30, 1'000'000'000);
  // 2^32 - 1 bytes and, in the next file, 2^32 bytes: the two sides of the 4 GiB bound.
  sparse("t/4g-less-1.img", (1LL << 32) - 1, 1'100'000'000);
  sparse("u/4g.img", 1LL << 32, 1'200'000'000);
  sparse("t/small.txt", 7, 1'300'000'000);
  sparse("u/new-9g.img", 9LL << 30, 1'400'000'000);
  auto live = Start();
  const auto size = [&](const std::string& rel) {
    return std::get<0>(IndexRows(*receiver.Latest()).at(tree.Path(rel)));
  };
  EXPECT_EQ(size("u/4g.img"), 1LL << 32);

  sparse("t/between-6g.img", 6LL << 30, 1'150'000'000);  // fresh, among the kept ones
  sparse("t/newest-8g.img", 8LL << 30, 1'500'000'000);
  // Its time falls from 1.3 to 1.05 billion seconds, so among the dated files it goes from second
  // newest to second oldest while its size crosses 4 GiB.
  sparse("t/small.txt", 7LL << 30, 1'050'000'000);  // grows, and moves down
  fs::remove(tree.Path("t/4g-less-1.img"));
  // A rename keeps size and time, so the same 9 GiB must turn up under the new path.
  fs::rename(tree.Path("u/new-9g.img"), tree.Path("t/moved-9g.img"));
  live->Sync();
  ExpectSameAsRebuild("large sizes changed");
  EXPECT_EQ(size("t/moved-9g.img"), 9LL << 30);
  EXPECT_EQ(size("t/small.txt"), 7LL << 30);

  sparse("t/old-5g.img", 3, 1'600'000'000);  // shrinks below the table's range
  live->Sync();
  ExpectSameAsRebuild("a large size gone");
  EXPECT_EQ(size("t/old-5g.img"), 3);
}

// The first rebuild has no older watches to record what changes between its walk and its own
// watches: the folders that may have changed then are read again once they are watched.
TEST_F(LiveIndexTest, ChangesBetweenTheWalkAndTheWatchesAreFound) {
  for (const char* folder : {"t/a", "t/a/deep", "t/racy", "t/calm"}) tree.MakeDir(folder);
  for (const char* file : {"t/a/gone.txt", "t/racy/old.txt", "t/calm/kept.txt"})
    tree.WriteFile(file);
  // Long unchanged, so that only a time that moved marks them; "racy" looks changed just now.
  const int64_t old = 1'600'000'000;
  for (const char* folder : {"t/a", "t/a/deep", "t/calm"}) tree.SetMtime(folder, old);
  const int64_t racy = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  tree.SetMtime("t/racy", racy);
  auto live = Start({}, [&] {
    tree.WriteFile("t/top.txt");         // a target: always read again
    tree.WriteFile("t/a/deep/new.txt");  // its folder's time moves
    fs::remove(tree.Path("t/a/gone.txt"));
    tree.WriteFile("t/racy/new.txt");
    // The folder has the time the walk saw again, so comparing times alone would miss new.txt.
    tree.SetMtime("t/racy", racy);  // as if both changes fell in one clock step
  });
  ExpectSameAsRebuild("changed between the walk and the watches");
}

TEST_F(LiveIndexTest, ChangesDuringARebuildReachItsIndex) {
  tree.WriteFile("t/before.txt");
  auto live = Start();
  // Must come before the walk, so that changes from here on can also be applied to the index being
  // built.
  live->RebuildStarted();
  const RebuildResult rebuilt = BuildIndex(Request(), kinds, folders);
  tree.WriteFile("t/after-walk.txt");
  live->Sync();  // applied to the old index meanwhile, which the window keeps until the swap
  EXPECT_TRUE(IndexRows(*receiver.Latest()).contains(tree.Path("t/after-walk.txt")));
  {
    // Both change under one lock and before SetBase: updates for generation 1 are refused from
    // here on, and those for generation 2 would have been refused until now.
    std::lock_guard lock(receiver.mutex);
    receiver.acceptedGeneration = 2;
    receiver.latest = rebuilt.index;
  }
  live->SetBase(rebuilt.index, RulesOfPlan(rebuilt.plan, Request().options, 2), 2);
  live->Sync();
  ExpectSameAsRebuild("after the swap");
}

TEST_F(LiveIndexTest, WatchLimitIsReportedAndWatchedFoldersStayLive) {
  for (const char* folder : {"t/a", "t/b", "t/c", "u/d"}) tree.MakeDir(folder);
  LiveIndex::Options options;
  options.maxWatches = 3;
  auto live = Start(options);
  const WatchStatus status = live->Status();
  EXPECT_EQ(status.folders, 6u);  // t, a, b, c, u, d: the excluded folder is not entered
  EXPECT_EQ(status.watched, 3u);
  EXPECT_TRUE(status.limitReached);
  tree.WriteFile("t/seen.txt");  // t is watched first
  live->Sync();
  EXPECT_TRUE(IndexRows(*receiver.Latest()).contains(tree.Path("t/seen.txt")));
  {
    std::lock_guard lock(receiver.mutex);
    EXPECT_EQ(lastStatus, status);
  }
  // The folders are the live index's, not the rebuild's.
  tree.MakeDir("t/new/er");
  live->Sync();
  ASSERT_TRUE(IndexRows(*receiver.Latest()).contains(tree.Path("t/new/er")));
  // The six from before plus "t/new" and "t/new/er". The inner one is found although no watch is
  // left for its parent: the watch on "t" reports "t/new", which is then read.
  EXPECT_EQ(live->Status().folders, 8u);
  EXPECT_EQ(live->Status().watched, 3u);
  std::lock_guard lock(receiver.mutex);
  EXPECT_EQ(lastStatus.folders, 8u);
}

TEST_F(LiveIndexTest, ATargetThatIsRemovedAndMadeAgainIsWalkedAgain) {
  tree.WriteFile("u/keep.txt");
  extraTargets = {"later/v"};  // not there yet, nor its parent
  auto live = Start();
  // An inotify watch belongs to the folder, not to its path, so it would go along to "out", where
  // changes must no longer count.
  fs::rename(tree.Path("u"), tree.Path("out/u-moved"));
  live->Sync();
  ExpectSameAsRebuild("target moved away");
  EXPECT_FALSE(IndexRows(*receiver.Latest()).contains(tree.Path("u/keep.txt")));

  tree.WriteFile("u/again/new.txt");
  tree.WriteFile("later/v/w/deep.txt");
  live->Sync();
  ExpectSameAsRebuild("targets made");
  EXPECT_TRUE(IndexRows(*receiver.Latest()).contains(tree.Path("later/v/w/deep.txt")));

  fs::remove_all(tree.Path("u"));
  fs::rename(tree.Path("out/u-moved"), tree.Path("u"));
  tree.WriteFile("u/after-return.txt");  // its folder is watched again
  live->Sync();
  ExpectSameAsRebuild("target moved back");
  EXPECT_TRUE(IndexRows(*receiver.Latest()).contains(tree.Path("u/after-return.txt")));
}

TEST_F(LiveIndexTest, ALinkFollowsItsTargetAppearingAndVanishing) {
  struct Case {
    const char* what;
    std::function<void()> before, change;
    uint32_t attrAfter;  // of the link; 0: not recorded
    bool folderOnly = false;
    const char* link = "t/link";
    std::function<void()> thenChange = nullptr;  // once the first change is applied
  };
  // In the expected attributes, 0x410 is a link that ends at a folder and 0x400 one that doesn't.
  const Case cases[] = {
      {"a missing folder made in the target", [&] { tree.Symlink(tree.Path("t/later"), "t/link"); },
       [&] { tree.MakeDir("t/later"); }, 0x410},
      {"a folder outside removed",
       [&] {
         tree.MakeDir("out/d");
         tree.Symlink("../out/d", "t/link");
       },
       [&] { fs::remove(tree.Path("out/d")); }, 0x400},
      {"a chain whose last folder comes",
       [&] {
         // "t/link" leads to "u/mid" and that to "out/end". Neither link changes; only the far end
         // appears.
         tree.Symlink(tree.Path("u/mid"), "t/link");
         tree.Symlink("../out/end", "u/mid");
       },
       [&] { tree.MakeDir("out/end"); }, 0x410},
      {"a folder moved to where the link points",
       [&] {
         tree.MakeDir("out/y");
         tree.Symlink(tree.Path("out/x"), "t/link");
       },
       [&] { fs::rename(tree.Path("out/y"), tree.Path("out/x")); }, 0x410},
      {"a folder on the way made in an excluded folder",
       [&] { tree.Symlink(tree.Path("t/excl/a/b"), "t/link"); },
       [&] { tree.MakeDir("t/excl/a/b"); }, 0x410},
      {"a folder on the way made unreadable",
       [&] {
         // Mode 0 on "out/locked" keeps an ordinary user from passing through it, so the link
         // stops resolving. Root still passes, hence the expectation that depends on geteuid().
         tree.MakeDir("out/locked/in");
         tree.Symlink(tree.Path("out/locked/in"), "t/link");
       },
       [&] { chmod(tree.Path("out/locked").c_str(), 0); }, geteuid() == 0 ? 0x410u : 0x400u},
      {"a relative link carried with its folder",
       [&] {
         // In "t/a" the text "../x" means "t/x", which doesn't exist; once the folder is "u/a" it
         // means "u/x", which does.
         tree.Symlink("../x", "t/a/link");
         tree.MakeDir("u/x");
       },
       [&] { fs::rename(tree.Path("t/a"), tree.Path("u/a")); }, 0x410, false, "u/a/link"},
      {"a link renamed with its folder, then its target removed",
       [&] {
         // The second change comes after a Sync, so the link must still be tied to its target
         // under its new path.
         tree.MakeDir("out/d");
         tree.Symlink(tree.Path("out/d"), "t/a/link");
       },
       [&] { fs::rename(tree.Path("t/a"), tree.Path("u/a")); }, 0x400, false, "u/a/link",
       [&] { fs::remove(tree.Path("out/d")); }},
      {"a link to a file recorded once it leads to a folder",
       [&] {
         tree.WriteFile("out/f");
         tree.Symlink(tree.Path("out/f"), "t/link");
       },
       [&] {
         fs::remove(tree.Path("out/f"));
         tree.MakeDir("out/f");
       },
       0x410, true},
      {"a link to a folder left out once it leads to a file",
       [&] {
         tree.MakeDir("out/g");
         tree.Symlink(tree.Path("out/g"), "t/link");
       },
       [&] {
         fs::remove(tree.Path("out/g"));
         tree.WriteFile("out/g");
       },
       0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    onlyFolders = c.folderOnly;
    c.before();
    auto live = Start();
    c.change();
    live->Sync();
    if (c.thenChange) {
      c.thenChange();
      live->Sync();
    }
    ExpectSameAsRebuild(c.what);
    const auto rows = IndexRows(*receiver.Latest());
    const auto link = rows.find(tree.Path(c.link));
    EXPECT_EQ(link == rows.end() ? 0u : std::get<2>(link->second), c.attrAfter);
    // Ended before the clean-up, as the next case starts another live index on the same receiver
    // with generation 1 again.
    live.reset();
    // Access is restored first, since remove_all can't enter a folder of mode 0. In the other
    // cases the folder doesn't exist and the call does nothing.
    chmod(tree.Path("out/locked").c_str(), 0755);
    for (const char* made : {"t/link", "t/later", "t/a", "u/a", "u/x", "u/mid", "out", "t/excl/a"})
      fs::remove_all(tree.Path(made));
    tree.MakeDir("out");
  }
}

TEST_F(LiveIndexTest, AnOverflowedQueueEndsInTheSameIndexAsARebuild) {
  size_t queued = 0;
  // If the file can't be read, queued stays 0 and the test is skipped.
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued == 0 || queued > 200'000)
    GTEST_SKIP() << "the queue holds " << queued << " events: too many to fill here";
  tree.MakeDir("t/burst");
  tree.WriteFile("u/gone.txt");
  auto live = Start();
  // The update for first.txt is held, so the live thread stops reading its queue before the burst
  // starts.
  receiver.HoldNextUpdate();
  tree.WriteFile("t/first.txt");
  ASSERT_TRUE(receiver.WaitUntilHeld());
  // Each file raises a create and a close; a file kept now and then is what the rewalk must find.
  for (size_t i = 0; i < queued; ++i) {
    // At two events or more per file, a queue of 16384 gets at least 32768 events and must
    // overflow.
    const std::string path = tree.WriteFile("t/burst/f" + std::to_string(i));
    if (i % 97 != 0) unlink(path.c_str());
  }
  // Removed once the queue is full, so its event is lost and only reading the folder again can
  // show that the file is gone.
  fs::remove(tree.Path("u/gone.txt"));
  // Must come before Sync, which would otherwise wait for a thread that is still held.
  receiver.Release();
  live->Sync();
  EXPECT_GE(live->Status().overflows, 1u);
  ExpectSameAsRebuild("after an overflow");
  EXPECT_TRUE(IndexRows(*receiver.Latest()).contains(tree.Path("t/burst/f97")));
}

}  // namespace
}  // namespace hopp
