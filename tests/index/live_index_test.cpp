#include "index/live_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

using Row = std::tuple<int64_t, int64_t, uint32_t, uint32_t>;  // size, time, attributes, kind

std::map<std::string, Row> Rows(const FileIndex& index) {
  std::map<std::string, Row> rows;
  for (uint32_t i = 0; i < index.size(); ++i)
    rows[index.FullPath(i)] = {index[i].Size, index[i].Time, index[i].Attr(), index[i].KindIndex};
  return rows;
}

std::string Text(const Row& row) {
  return std::to_string(std::get<0>(row)) + " " + std::to_string(std::get<1>(row)) + " " +
         std::to_string(std::get<2>(row)) + " " + std::to_string(std::get<3>(row));
}

// What searches and orders rely on, however the index was made: entries numbered newest first,
// each rank's slot right after the one before, the folders among them listed apart, and a
// filter that covers the arena.
void ExpectLaidOutNewestFirst(const FileIndex& index, const std::string& context) {
  std::vector<uint32_t> folders;
  uint32_t offset = 0;
  for (uint32_t rank = 0; rank < index.size(); ++rank) {
    if (rank > 0) {
      ASSERT_GE(index[rank - 1].Time, index[rank].Time) << context << "rank " << rank;
    }
    ASSERT_EQ(index.RankOffset(rank), offset) << context << "rank " << rank;
    offset += static_cast<uint32_t>(std::strlen(index.SearchArena().data() + offset)) + 1;
    if (index[rank].IsFolder()) folders.push_back(rank);
  }
  EXPECT_EQ(offset, index.SearchArena().size()) << context;
  EXPECT_EQ(folders, index.FoldersNewestFirst()) << context;
  EXPECT_TRUE(index.Filter().Covers(index)) << context;
}

// The live index as the window would hold it: the latest one handed over.
class Receiver {
 public:
  LiveIndex::Post Post() {
    return [](std::function<void()> task) { task(); };
  }
  LiveIndex::Updated Updated() {
    return [this](std::shared_ptr<FileIndex> index, uint64_t generation) {
      std::lock_guard lock(mutex);
      if (generation != acceptedGeneration) return;
      latest = std::move(index);
      ++updates;
    };
  }
  std::shared_ptr<const FileIndex> Latest() {
    std::lock_guard lock(mutex);
    return latest;
  }

  std::mutex mutex;
  std::shared_ptr<const FileIndex> latest;
  uint64_t acceptedGeneration = 1;
  int updates = 0;
};

class LiveIndexTest : public ::testing::Test {
 protected:
  LiveIndexTest() {
    for (const char* folder : {"t", "u", "out", "t/excl", "stable"}) tree.MakeDir(folder);
    tree.WriteFile("stable/file.txt", "x");
  }

  RebuildRequest Request() const {
    RebuildRequest request;
    request.dirList = {tree.Path("t"), tree.Path("u"), "-" + tree.Path("t/excl")};
    request.options.ScanMyDocument = request.options.ScanDeskTop = request.options.IgnoreSystem =
        false;
    request.options.ScanOnlyFolder = onlyFolders;
    request.threads = 2;
    return request;
  }

  std::unique_ptr<LiveIndex> Start(LiveIndex::Options options = {}) {
    options.threads = 2;
    auto live = std::make_unique<LiveIndex>(kinds, options, receiver.Post(), receiver.Updated(),
                                            [this](const WatchStatus& status) {
                                              std::lock_guard lock(receiver.mutex);
                                              lastStatus = status;
                                            });
    const RebuildResult built = BuildIndex(Request(), kinds, folders);
    receiver.latest = built.index;
    live->SetBase(built.index, RulesOfPlan(built.plan, Request().options, 2), 1);
    live->Sync();
    return live;
  }

  void ExpectSameAsRebuild(const std::string& context) {
    const RebuildResult fresh = BuildIndex(Request(), kinds, folders);
    ExpectLaidOutNewestFirst(*receiver.Latest(), context);
    const auto live = Rows(*receiver.Latest());
    const auto rebuilt = Rows(*fresh.index);
    if (live == rebuilt) return;
    std::ostringstream diff;
    for (const auto& [path, row] : rebuilt)
      if (!live.contains(path))
        diff << "missing " << path << "\n";
      else if (live.at(path) != row)
        diff << "differs " << path << ": size, time, attributes, kind " << Text(live.at(path))
             << " live, " << Text(row) << " rebuilt\n";
    for (const auto& [path, row] : live)
      if (!rebuilt.contains(path)) diff << "extra " << path << "\n";
    ADD_FAILURE() << context << "\n" << diff.str();
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  test::FixedSpecialFolders folders;
  KindTable kinds{typeNames};
  Receiver receiver;
  WatchStatus lastStatus;
  bool onlyFolders = false;
};

// Random changes anywhere below the temporary tree, inside the targets and out of them.
class RandomChanges {
 public:
  RandomChanges(const test::TempTree& tree, uint32_t seed) : tree_(tree), random_(seed) {}

  std::string Step() {
    std::vector<std::string> dirs, files;
    List(dirs, files);
    const std::string dir = Pick(dirs);
    switch (random_() % 12) {
      case 0:
      case 1: {
        const std::string path = dir + "/" + Name();
        Write(path, random_() % 3000);
        return "create " + path;
      }
      case 2: {
        const std::string path = dir + "/" + Name();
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
        chmod(file.c_str(), random_() % 2 ? 0444 : 0644);
        return "chmod " + file;
      }
      case 9: {
        const std::string any = Pick(random_() % 2 ? files : dirs);
        if (IsProtected(any)) return "no touch";
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {1'500'000'000 + static_cast<time_t>(random_() % 1000),
                                           static_cast<long>(random_() % 1000)}};
        utimensat(AT_FDCWD, any.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return "touch " + any;
      }
      case 10: {  // links to what never changes: a link's target raises no event here
        const std::string path = dir + "/" + Name();
        const std::string target = tree_.Path(random_() % 2 ? "stable" : "stable/file.txt");
        [[maybe_unused]] const int made = symlink(target.c_str(), path.c_str());
        return "link " + path;
      }
      default: {
        const std::string fifo = dir + "/" + Name();
        mkfifo(fifo.c_str(), 0644);
        return "fifo " + fifo;
      }
    }
  }

 private:
  bool IsProtected(const std::string& path) const {
    for (const char* kept : {"t", "u", "out", "t/excl", "stable", "stable/file.txt"})
      if (path == tree_.Path(kept)) return true;
    return path == tree_.root() || path.starts_with(tree_.Path("stable"));
  }

  void List(std::vector<std::string>& dirs, std::vector<std::string>& files) const {
    for (const char* top : {"t", "u", "out"}) {
      dirs.push_back(tree_.Path(top));
      for (const auto& entry : fs::recursive_directory_iterator(tree_.Path(top))) {
        if (entry.is_symlink()) continue;
        if (entry.is_directory())
          dirs.push_back(entry.path().string());
        else if (entry.is_regular_file())
          files.push_back(entry.path().string());
      }
    }
    if (files.empty()) files.push_back(tree_.Path("stable/file.txt"));
  }

  std::string Pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

  std::string Name() {
    static const char* const kStems[] = {"a", "B", "Überweisung", ".hidden", "Readme", "x y"};
    static const char* const kExts[] = {"", ".txt", ".JPG", ".tar.gz", ".c"};
    return std::string(kStems[random_() % 6]) + std::to_string(random_() % 50) +
           kExts[random_() % 5];
  }

  static void Write(const std::string& path, size_t bytes) {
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
      auto live = Start();
      RandomChanges changes(tree, seed + (folderOnly ? 100 : 0));
      std::string log;
      for (int step = 0; step < 60; ++step) {
        log += changes.Step() + "\n";
        if (step % 5 != 4) continue;
        live->Sync();
        ExpectSameAsRebuild("seed " + std::to_string(seed) + (folderOnly ? " folders only" : "") +
                            " after\n" + log);
        if (HasFailure()) return;
      }
    }
  }
}

TEST_F(LiveIndexTest, ChangesDuringARebuildReachItsIndex) {
  tree.WriteFile("t/before.txt");
  auto live = Start();
  live->RebuildStarted();
  const RebuildResult rebuilt = BuildIndex(Request(), kinds, folders);
  tree.WriteFile("t/after-walk.txt");
  live->Sync();  // applied to the old index meanwhile, which the window keeps until the swap
  EXPECT_TRUE(Rows(*receiver.Latest()).contains(tree.Path("t/after-walk.txt")));
  {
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
  EXPECT_TRUE(Rows(*receiver.Latest()).contains(tree.Path("t/seen.txt")));
  std::lock_guard lock(receiver.mutex);
  EXPECT_EQ(lastStatus, status);
}

TEST_F(LiveIndexTest, ATargetThatIsRemovedAndMadeAgainIsWalkedAgain) {
  tree.WriteFile("u/keep.txt");
  auto live = Start();
  fs::rename(tree.Path("u"), tree.Path("out/u-moved"));
  live->Sync();
  ExpectSameAsRebuild("target moved away");
  EXPECT_FALSE(Rows(*receiver.Latest()).contains(tree.Path("u/keep.txt")));
}

}  // namespace
}  // namespace hopp
