/*
 * Builds real folder trees on disk, indexes them through BuildIndex or lists them through
 * WalkFolders, and compares the result with what was planted. Most cases go through the fixture's
 * Build, which fails the test on a reported error, and then read the index by row number, from 0
 * to size(). A walked target gets a folder row but no entry of its own, which explains many of the
 * expected counts. Times and modes are set after the files are written, because writing would
 * change them again.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <sstream>

#include "index/folder_walk.h"
#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace hopp {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Every entry as one line: path, size, time, attributes, kind and folder row.
std::vector<std::string> Dump(const FileIndex& index, const KindTable& kinds) {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < index.size(); ++i) {
    std::ostringstream line;
    // std::hex stays in force on a stream, so std::dec has to come back before the folder row is
    // printed.
    line << index.FullPath(i) << " size=" << index.Size(i) << " time=" << index.Time(i)
         << " attr=0x" << std::hex << index[i].Attr() << std::dec
         << " kind=" << kinds.TypeName(index[i].KindIndex) << " row=" << index[i].DirIndex;
    lines.push_back(line.str());
  }
  return lines;
}

// Sorted by bytes, so that a test can name the expected paths without knowing the order of the
// index: capitals come before small letters, and bytes above 0x7f come last.
std::vector<std::string> Paths(const FileIndex& index) {
  std::vector<std::string> paths;
  for (uint32_t i = 0; i < index.size(); ++i) paths.push_back(index.FullPath(i));
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Holds what BuildIndex needs besides the request. The kind table lives as long as the test, so
// several builds in one test share it and their kind numbers can be compared.
class WalkTest : public ::testing::Test {
 protected:
  // The lines of dirList are targets, or exclusions when they begin with "-". An error fails the
  // test but the result is still returned, so the caller can go on reading it.
  RebuildResult Build(std::vector<std::string> dirList, unsigned threads = 4,
                      bool onlyFolders = false) {
    RebuildRequest request = test::TargetsOnly(std::move(dirList), threads);
    request.options.ScanOnlyFolder = onlyFolders;
    RebuildResult result = BuildIndex(request, kinds, folders);
    EXPECT_EQ(result.error, "");
    return result;
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  test::FixedSpecialFolders folders;
  // Declared after typeNames, since members are set up in this order and the table takes typeNames
  // when it is built.
  KindTable kinds{typeNames};
};

TEST_F(WalkTest, RecordsHardCasesAndSkipsHiddenAndSpecialEntries) {
  tree.WriteFile("a/Report.TXT", "12345");
  tree.WriteFile("a/.hidden.txt");
  tree.WriteFile("a/.secret/inner.txt");
  tree.WriteFile("a/日本語 ファイル.md");
  // The byte 0xff cannot occur in UTF-8, so this name must get through the walk as raw bytes.
  tree.WriteFile("a/bad\xff.bin");
  tree.Symlink("Report.TXT", "a/link-to-file");
  tree.Symlink("../b", "a/link-to-folder");
  tree.Symlink("nowhere", "a/broken");
  tree.WriteFile("b/inside-b.txt");
  ASSERT_EQ(mkfifo(tree.Path("a/pipe").c_str(), 0600), 0);
  chmod(tree.WriteFile("a/readonly.txt").c_str(), 0444);
  // The last step on this file, with 123 ns beyond the second: the expected time
  // 1'700'000'000'000'000'123 fails if the index rounds to seconds or microseconds.
  tree.SetMtime("a/Report.TXT", 1'700'000'000, 123);

  const auto result = Build({tree.Path("a")});
  const FileIndex& index = *result.index;
  // Seven of the planted entries remain. The pipe, the dot file and the dot folder with its
  // contents are missing, while the broken link is kept although its target does not exist.
  EXPECT_THAT(Paths(index), ElementsAre(tree.Path("a/Report.TXT"), tree.Path("a/bad\xff.bin"),
                                        tree.Path("a/broken"), tree.Path("a/link-to-file"),
                                        tree.Path("a/link-to-folder"), tree.Path("a/readonly.txt"),
                                        tree.Path("a/日本語 ファイル.md")));
  for (uint32_t i = 0; i < index.size(); ++i) {
    const std::string name(index.Name(i));
    const AList& e = index[i];
    if (name == "Report.TXT") {
      EXPECT_EQ(index.LowerName(i), "report.txt");
      EXPECT_EQ(index.Size(i), 5);
      EXPECT_EQ(index.Time(i), 1'700'000'000'000'000'123);
      EXPECT_EQ(e.Attr(), 0u);
    }
    if (name == "link-to-folder") {
      // A link to a folder differs from the other links by 0x10 on top of 0x400. A broken link
      // cannot be told from a link to a file by its attributes.
      EXPECT_EQ(e.Attr(), 0x410u);
    }
    if (name == "link-to-file" || name == "broken") {
      EXPECT_EQ(e.Attr(), 0x400u);
    }
    if (name == "readonly.txt") {
      EXPECT_EQ(e.Attr(), 0x01u);
    }
    if (name.find("link") == 0) {
      // Holds for link-to-file and link-to-folder: the size is neither that of the target, 5 bytes
      // for Report.TXT, nor the length of the link's text.
      EXPECT_EQ(index.Size(i), 0);
    }
  }
  // The link to a folder is never entered: nothing of b is reached through it.
  EXPECT_EQ(index.Directories().size(), 1u);
}

TEST_F(WalkTest, EntriesOfOneTimeComeInPreOrderWithEachFolderInNameOrder) {
  // Made in an order the file system may list them in; "b-c" would go before "b/" in a plain
  // comparison of paths, but a folder's contents follow it directly.
  const std::vector<std::string> made = {"t/z.txt",    "t/b-c/x.txt", "t/b/y.txt", "t/b/A.txt",
                                         "t/\xff.bin", "t/B.txt",     "t/a.txt"};
  for (const std::string& rel : made) tree.WriteFile(rel);
  // One instant for every entry, folders included, as a coarse clock leaves them.
  for (const std::string& rel : made) tree.SetMtime(rel, 1'600'000'000);
  // Folder times are set once all files exist, because creating a file in a folder moves that
  // folder's time to now.
  for (const char* folder : {"t/b", "t/b-c"}) tree.SetMtime(folder, 1'600'000'000);
  std::vector<std::string> expected;
  // Names compare by bytes within one folder: "B.txt" (0x42) before "a.txt" (0x61), "b" before the
  // longer "b-c", and 0xff last. A plain comparison of paths would differ because "-" (0x2d) sorts
  // before "/" (0x2f).
  for (const char* rel : {"t/B.txt", "t/a.txt", "t/b", "t/b/A.txt", "t/b/y.txt", "t/b-c",
                          "t/b-c/x.txt", "t/z.txt", "t/\xff.bin"})
    expected.push_back(tree.Path(rel));
  for (unsigned threads : {1u, 4u}) {
    const auto result = Build({tree.Path("t")}, threads);
    std::vector<std::string> order;
    for (uint32_t i = 0; i < result.index->size(); ++i) order.push_back(result.index->FullPath(i));
    EXPECT_THAT(order, ElementsAreArray(expected)) << threads << " threads";
    // The rows are t, t/b and t/b-c: the target has one although it is not among the entries.
    EXPECT_EQ(result.index->Directories().size(), 3u);
  }
}

TEST_F(WalkTest, OneThreadAndManyThreadsGiveIdenticalIndexes) {
  // Each of the 30 folders gets s0, s1 and s2 and spreads F0 to F19 over them, with two extensions
  // in turn. There are many folders to share among threads, so a result that depended on who
  // finishes first would show.
  for (int d = 0; d < 30; ++d)
    for (int f = 0; f < 20; ++f)
      tree.WriteFile("t/d" + std::to_string(d) + "/s" + std::to_string(f % 3) + "/F" +
                     std::to_string(f) + (f % 2 ? ".txt" : ".Jpg"));
  tree.WriteFile("u/other.txt");
  const auto one = Build({tree.Path("t"), tree.Path("u")}, 1);
  const auto many = Build({tree.Path("t"), tree.Path("u")}, 8);
  // 30 times 24 (the folder, its 3 subfolders, its 20 files) plus other.txt makes 721. The targets
  // t and u are not counted.
  ASSERT_EQ(one.index->size(), 30u * (1 + 3 + 20) + 1);
  EXPECT_THAT(Dump(*many.index, kinds), ElementsAreArray(Dump(*one.index, kinds)));
  // The dump shows each entry as the accessors return it; this also compares the raw search text,
  // whose layout must not depend on the number of threads.
  EXPECT_EQ(one.index->SearchArena(), many.index->SearchArena());
}

TEST_F(WalkTest, ExclusionsKeepTheFolderEntryButNotItsContents) {
  tree.WriteFile("t/keep/a.txt");
  tree.WriteFile("t/skip/b.txt");
  tree.WriteFile("t/skip2/c.txt");
  tree.WriteFile("t/skipper/d.txt");  // shares a prefix with an exclusion, still walked
  // The second exclusion ends in a slash and must work like the first. skipper shows that an
  // exclusion matches whole folder names and not the beginning of a path.
  const auto result =
      Build({tree.Path("t"), "-" + tree.Path("t/skip"), "-" + tree.Path("t/skip2") + "/"});
  EXPECT_THAT(
      Paths(*result.index),
      ElementsAre(tree.Path("t/keep"), tree.Path("t/keep/a.txt"), tree.Path("t/skip"),
                  tree.Path("t/skip2"), tree.Path("t/skipper"), tree.Path("t/skipper/d.txt")));
}

TEST_F(WalkTest, NestedAndPrefixSharingTargetsAreWalkedOnce) {
  tree.WriteFile("data/docs/a.txt");
  tree.WriteFile("database/b.txt");
  // The inner target is given once after and once before the outer one, the second time with a
  // trailing slash; the result must be the same.
  for (const auto& lines : {std::vector<std::string>{tree.Path("data"), tree.Path("data/docs")},
                            std::vector<std::string>{tree.Path("data/docs/"), tree.Path("data")}}) {
    const auto result = Build(lines);
    EXPECT_THAT(Paths(*result.index),
                ElementsAre(tree.Path("data/docs"), tree.Path("data/docs/a.txt")));
  }
  const auto both = Build({tree.Path("data"), tree.Path("database"), tree.Path("missing")});
  // The entries are data/docs, its a.txt and database/b.txt; the rows are data, data/docs and
  // database. "database" begins with "data" but does not lie inside it, and the missing target
  // adds neither an entry nor an error.
  EXPECT_EQ(both.index->size(), 3u);
  EXPECT_EQ(both.index->Directories().size(), 3u);
}

// Every name below the walked targets, from the raw listings.
std::vector<std::string> ListedNames(const WalkedTree& walked) {
  // Bare names without their folders, in the order of the nodes, so equal names in different
  // folders appear once for each. No index is built, which lets a test pass its own WalkOptions.
  std::vector<std::string> names;
  for (const FolderListing& node : walked.nodes)
    walked.ForEachChild(
        node, [&](const ListedChild&, std::string_view name) { names.emplace_back(name); });
  return names;
}

TEST_F(WalkTest, PathsBeyondTheSystemLimitAreWalkedWhole) {
  // Built relative to open folders: no single path may exceed the limit.
  int fd = open(tree.MakeDir("t/long").c_str(), O_RDONLY | O_DIRECTORY);
  std::string deep = tree.Path("t/long");
  const std::string part(200, 'n');
  int levels = 0;
  // Every round adds 201 bytes. With PATH_MAX at 4096 the loop runs until the path has at least
  // 8192 bytes, which takes about 40 levels.
  while (deep.size() < 2 * PATH_MAX) {
    ASSERT_EQ(mkdirat(fd, part.c_str(), 0700), 0);
    ASSERT_EQ(mkdirat(fd, "side", 0700), 0);  // a sibling keeps the parent open meanwhile
    // The next level is opened relative to fd, so fd can be closed only afterwards.
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    deep += "/" + part;
    ++levels;
  }
  // If openat fails it gives -1 and close(-1) fails too, so one check covers both creating and
  // closing the file.
  ASSERT_EQ(close(openat(fd, "deepest.txt", O_CREAT | O_WRONLY, 0600)), 0);
  close(fd);
  const auto result = Build({tree.Path("t")});
  const FileIndex& index = *result.index;
  // One for "long", two folders for each level, and one for deepest.txt.
  ASSERT_EQ(index.size(), 1u + 2u * levels + 1u);
  const std::vector<std::string> paths = Paths(index);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), deep + "/deepest.txt"), 1);
  // The numbers agree because t has a row and no entry, while deepest.txt has an entry and no row.
  EXPECT_EQ(index.Directories().size(), index.size());  // every folder has its row

  // Folders held open beyond the bound are opened by their paths, in pieces: same result.
  const ExclusionList none(std::vector<std::string>{});
  // With bounds of 0 and 1, and every level having two subfolders, the walk soon has more folders
  // waiting than it may hold open.
  for (int held : {0, 1}) {
    WalkOptions options;
    options.maxHeldFolders = held;
    options.threads = 3;
    const std::vector<std::string> names =
        ListedNames(WalkFolders({tree.Path("t")}, none, options));
    EXPECT_EQ(names.size(), index.size()) << held;
    EXPECT_EQ(std::count(names.begin(), names.end(), "deepest.txt"), 1) << held;
  }
}

TEST_F(WalkTest, ClosedFolderKeepsItsEntryAndRow) {
  tree.WriteFile("p/closed/x.txt");
  chmod(tree.Path("p/closed").c_str(), 0);
  // Root reads folders whatever their mode, so the build has to run as an ordinary user for mode 0
  // to close the folder.
  const bool ran = test::RunUnprivileged(tree.root(), [&] {
    const auto closed = Build({tree.Path("p")});
    EXPECT_THAT(Paths(*closed.index), ElementsAre(tree.Path("p/closed")));
    // p and p/closed: a folder that cannot be listed keeps its row, but x.txt inside it stays
    // unknown.
    EXPECT_EQ(closed.index->Directories().size(), 2u);
  });
  // Done whether or not the body ran, since an ordinary owner can neither list nor empty a folder
  // of mode 0.
  chmod(tree.Path("p/closed").c_str(), 0700);
  if (!ran) GTEST_SKIP() << "the user nobody cannot reach " << tree.root();
}

// statfs calls devtmpfs tmpfs; the mount table's type decides, so /dev is never walked.
TEST_F(WalkTest, PseudoFileSystemsAreToldByTheMountTable) {
  tree.WriteFile("dev/stderr");
  tree.WriteFile("home/a.txt");
  struct stat st {};
  ASSERT_EQ(stat(tree.Path("dev").c_str(), &st), 0);
  const ExclusionList none(std::vector<std::string>{});
  for (const char* type : {"devtmpfs", "proc", "tmpfs", ""}) {
    MountTable mounts;
    // Gives the device that really holds the temporary tree another type, so the test needs no
    // real mount. Both targets lie on this device and are therefore judged alike.
    if (*type) mounts.Add(st.st_dev, type);
    WalkOptions options;
    options.mounts = &mounts;
    const WalkedTree walked = WalkFolders({tree.Path("dev"), tree.Path("home")}, none, options);
    // The expectation asks the same function that knows the types. The test shows that the walk
    // obeys the mount table, not which types are on the list.
    const bool pseudo = IsPseudoFileSystemType(type);
    // A negative node number marks a target that was not walked. Otherwise the two files, one in
    // each target, are listed.
    EXPECT_EQ(walked.targetNodes[0] < 0, pseudo) << type;
    EXPECT_THAT(ListedNames(walked).size(), pseudo ? 0u : 2u) << type;
  }
}

TEST_F(WalkTest, DeepTreeDoesNotNeedTheCallStack) {
  int fd = open(tree.MakeDir("t").c_str(), O_RDONLY | O_DIRECTORY);
  std::string expected = tree.Path("t");
  // 1500 nested folders with a name of one letter: a test of depth, where a walk or path builder
  // that recursed once per level would need 1500 frames.
  for (int i = 0; i < 1500; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0700), 0);
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    expected += "/d";
  }
  ASSERT_EQ(close(openat(fd, "leaf.txt", O_CREAT | O_WRONLY, 0600)), 0);
  close(fd);
  const auto result = Build({tree.Path("t")});
  EXPECT_EQ(result.index->size(), 1501u);
  uint32_t leaf = 0;
  while (leaf < result.index->size() && result.index->Name(leaf) != "leaf.txt") ++leaf;
  // Stops here when the leaf was not found, as FullPath would otherwise be asked for a row past
  // the end.
  ASSERT_LT(leaf, result.index->size());
  EXPECT_EQ(result.index->FullPath(leaf), expected + "/leaf.txt");
}

// The index keeps the top 16 bits of the times apart, once per run of ranks: times on both
// sides of such a step (2^48 ns), before the epoch and far ahead must all come back whole.
TEST_F(WalkTest, TimesComeBackWholeAcrossTheirHighBits) {
  // Seconds and nanoseconds. Before the epoch the nanoseconds still count forward, so {-1,
  // 999'999'999} is -1 ns, directly before {0, 0}.
  const std::map<std::string, std::pair<int64_t, int64_t>> times = {
      {"t/1968.txt", {-60'000'000, 5}},
      {"t/f/just-before-epoch.txt", {-1, 999'999'999}},
      {"t/epoch.txt", {0, 0}},
      {"t/f/below-step.txt", {281'474, 976'710'655}},  // 2^48 ns - 1
      {"t/at-step.txt", {281'474, 976'710'656}},
      {"t/f/2023.txt", {1'700'000'000, 123}},
      {"t/2023-next.txt", {1'700'000'001, 0}},
      {"t/2096.txt", {4'000'000'000, 7}}};
  std::map<std::string, int64_t> timeOfPath;
  for (const auto& [path, time] : times) {
    tree.WriteFile(path);
    tree.SetMtime(path, time.first, time.second);
    timeOfPath[tree.Path(path)] = time.first * 1'000'000'000 + time.second;
  }
  // Comes after the files of t/f were written. The folder is not in the map, so its place in the
  // order is checked but not its value.
  tree.SetMtime("t/f", 1'600'000'000);
  const auto all = Build({tree.Path("t")});
  size_t seen = 0;
  for (uint32_t i = 0; i < all.index->size(); ++i) {
    if (i > 0) {
      // Entries run from newest to oldest, and equal times are allowed.
      EXPECT_GE(all.index->Time(i - 1), all.index->Time(i)) << i;
    }
    const std::string path = all.index->FullPath(i);
    if (const auto want = timeOfPath.find(path); want != timeOfPath.end()) {
      EXPECT_EQ(all.index->Time(i), want->second) << path;
      ++seen;
    }
  }
  // Without this count the test would pass if the entries were missing from the index.
  EXPECT_EQ(seen, times.size());
}

TEST_F(WalkTest, OnlyFoldersAndLargeSizes) {
  tree.WriteFile("t/f/small.txt", "x");
  // Sparse files: large sizes without using the disk, on both sides of 4 GiB.
  const std::map<std::string, int64_t> sizes = {{"t/3g.iso", 3LL << 30},
                                                {"t/just-under-4g.iso", (1LL << 32) - 2},
                                                {"t/f/4g-less-1.iso", (1LL << 32) - 1},
                                                {"t/4g.iso", 1LL << 32},
                                                {"t/f/6g.iso", 6LL << 30},
                                                {"t/2t.img", 2LL << 40}};
  std::map<std::string, int64_t> sizeOfPath;
  for (const auto& [path, size] : sizes) {
    // Truncating to a larger size sets the length without writing data. The sizes 2^32 - 2, 2^32 -
    // 1 and 2^32 catch an index that cuts sizes to 32 bits or keeps one of those values for
    // itself.
    ASSERT_EQ(truncate(tree.WriteFile(path).c_str(), size), 0) << path;
    sizeOfPath[tree.Path(path)] = size;
  }
  const auto all = Build({tree.Path("t")});
  size_t seen = 0;
  for (uint32_t i = 0; i < all.index->size(); ++i) {
    const std::string path = all.index->FullPath(i);
    if (const auto want = sizeOfPath.find(path); want != sizeOfPath.end()) {
      EXPECT_EQ(all.index->Size(i), want->second) << path;
      ++seen;
    }
  }
  EXPECT_EQ(seen, sizes.size());
  // The same tree with ScanOnlyFolder set: the files are gone and t/f is left, as the target t has
  // no entry.
  const auto folders = Build({tree.Path("t")}, 2, true);
  EXPECT_THAT(Paths(*folders.index), ElementsAre(tree.Path("t/f")));
}

TEST_F(WalkTest, KindsAreAskedOncePerExtensionAndSubFoldersTakeTheirParentsKind) {
  tree.WriteFile("t/photos.2004/trip/a.JPG");
  tree.WriteFile("t/photos.2004/b.jpg");
  tree.WriteFile("t/Makefile");
  tree.WriteFile("t/docs/README");
  const auto result = Build({tree.Path("t")}, 1);
  const FileIndex& index = *result.index;
  std::map<std::string, std::string> kindOf;
  // Keyed by bare name, which works because no name occurs twice in this tree.
  for (uint32_t i = 0; i < index.size(); ++i)
    kindOf[std::string(index.Name(i))] = kinds.TypeName(index[i].KindIndex);
  EXPECT_EQ(kindOf["trip"], "type of photos.2004");  // the kind of the folder that holds it
  // The extension is compared without regard to case, so JPG and jpg share one kind.
  EXPECT_EQ(kindOf["a.JPG"], kindOf["b.jpg"]);
  // Files without extension share a row of their own, never the folders' row.
  EXPECT_EQ(kindOf["Makefile"], "type of Makefile");
  EXPECT_EQ(kindOf["README"], "type of Makefile");
  EXPECT_EQ(kindOf["photos.2004"], "type of t");
  EXPECT_EQ(kindOf["docs"], "type of t");
  std::vector<std::string> exts;
  // Files go through FileKindKey and folders do not, so a file without extension and a folder
  // without one count as different questions. Without this the two would look like a repeat.
  for (const auto& p : typeNames.asked) {
    struct stat st;
    const bool file = stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    exts.push_back(file ? std::string(FileKindKey(ExtensionOf(p))) : ExtensionOf(p));
  }
  std::sort(exts.begin(), exts.end());
  EXPECT_TRUE(std::adjacent_find(exts.begin(), exts.end()) == exts.end()) << "asked twice";
}

TEST_F(WalkTest, MissingSpecialFolderIsReportedAndLeavesAnEmptyIndex) {
  RebuildRequest request;  // documents and desktop on by default
  const RebuildResult result = BuildIndex(request, kinds, folders);
  EXPECT_EQ(result.error, "no such special folder");
  // The index pointer is set even on failure, so callers can read an empty index without testing
  // for null.
  EXPECT_TRUE(result.index->empty());
}

TEST_F(WalkTest, RenameUpdatesBothSpellingsAndFolderPaths) {
  tree.WriteFile("t/Old/inner.txt");
  tree.WriteFile("t/zzz.txt");
  auto result = Build({tree.Path("t")});
  // A copy, so that the rename changes this object and not the one in the result.
  FileIndex index = *result.index;
  uint32_t old = 0;
  while (index.Name(old) != "Old") ++old;
  index.Rename(old, "Brand-NEW-Name");
  EXPECT_EQ(index.Name(old), "Brand-NEW-Name");
  EXPECT_EQ(index.LowerName(old), "brand-new-name");
  for (uint32_t i = 0; i < index.size(); ++i) {
    if (index.Name(i) == "inner.txt") {
      // inner.txt itself was not touched: its path is put together from the folder's row, which
      // the rename has to update as well.
      EXPECT_EQ(index.FullPath(i), tree.Path("t/Brand-NEW-Name/inner.txt"));
    }
    if (index.Name(i) == "zzz.txt") {
      // The new name has 14 letters where the old one had 3, so the names stored around it must
      // still be found at their right places.
      EXPECT_EQ(index.LowerName(i), "zzz.txt");
    }
  }
  // Lowering changes only A-Z: the slot keeps the one spelling, the scan folds the rest.
  EXPECT_NE(index.SearchArena().find("Brand-NEW-Name"), std::string_view::npos);
  EXPECT_EQ(index.SearchArena().find("brand-new-name"), std::string_view::npos);
  // A slash would turn one name into two path parts, so the rename is refused.
  EXPECT_THROW(index.Rename(old, "a/b"), UserError);
}

}  // namespace
}  // namespace hopp
