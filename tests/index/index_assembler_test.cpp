#include "index/index_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/synthetic_tree.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

// Everything an index holds, byte for byte, and the kind table's rows with the paths that
// named them.
struct Laid {
  std::string entries, arena, slotOffsets, folders, rows, kinds;
};

template <typename T>
std::string Bytes(const std::vector<T>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

std::string SlotOffsets(const FileIndex& index) {
  std::vector<uint32_t> offsets;
  for (uint32_t k = 0; k <= index.size(); ++k) offsets.push_back(index.RankOffset(k));
  return Bytes(offsets);
}

Laid LaidOut(const FileIndex& index, const KindTable& kinds,
             const test::RecordingTypeNames& typeNames) {
  Laid laid{Bytes(index.Entries()),
            std::string(index.SearchArena()),
            SlotOffsets(index),
            Bytes(index.FoldersNewestFirst()),
            "",
            ""};
  std::ostringstream rows, kindRows;
  const DirectoryTable& dirs = index.Directories();
  for (uint32_t r = 0; r < dirs.size(); ++r)
    rows << (dirs.IsTarget(r) ? "t" : "") << dirs.Entry(r) << ' ';
  for (const std::string& t : dirs.Targets()) rows << t << '|';
  for (uint32_t k = 0; k < kinds.size(); ++k)
    kindRows << kinds.Row(k).Ext << '=' << kinds.Row(k).TypeName << '\n';
  for (const std::string& path : typeNames.asked) kindRows << "asked " << path << '\n';
  laid.rows = rows.str();
  laid.kinds = kindRows.str();
  return laid;
}

// Compared whole, named on failure: the bytes themselves would flood the log.
void ExpectSame(const Laid& a, const Laid& b, const std::string& what) {
  EXPECT_TRUE(a.entries == b.entries) << what << ": entries differ";
  EXPECT_TRUE(a.arena == b.arena) << what << ": search arenas differ";
  EXPECT_TRUE(a.slotOffsets == b.slotOffsets) << what << ": slot offsets differ";
  EXPECT_TRUE(a.folders == b.folders) << what << ": folder lists differ";
  EXPECT_EQ(a.rows, b.rows) << what;
  EXPECT_EQ(a.kinds, b.kinds) << what;
}

// Names whose lowered form is longer, equal, or not UTF-8 at all; extensions that differ only
// in case and first appear deep in one target and shallow in another; folders with extensions
// (their sub-folders take that kind), empty ones, links to folders, and many equal times.
void MakeTrickyTree(test::TempTree& tree) {
  const char* const files[] = {"t1/README.md",
                               "t1/Readme.MD",
                               "t1/IMG_1234.JPG",
                               "t1/photo.jpg",
                               "t1/\xc3\x84rger.TXT",
                               "t1/\xc3\xa4rger.txt",
                               "t1/\xc4\xb0stanbul.Txt",
                               "t1/bad\xff\xfe.Dat",
                               "t1/sjis\x83\x65.txt",
                               "t1/x\xe3\x80\x80y #%.tar.GZ",
                               "t1/Photos.D/inner/deep.Zz",
                               "t1/Photos.D/a.jpg",
                               "t1/a/b/c/d/e.New",
                               "t1/a/b/c/late.md",
                               "t1/noext",
                               "t1/.hidden/skipped.txt",
                               "t2.Pkg/first.zz",
                               "t2.Pkg/sub.Dir/x.Pkg",
                               "t3/one.NEW",
                               "t3/two.dat"};
  for (const char* f : files) tree.WriteFile(f);
  tree.WriteFile("t1/" + std::string(230, 'L') + ".Long");
  tree.MakeDir("t1/empty.dir");
  tree.MakeDir("t1/Photos.D/Empty");
  tree.Symlink(tree.Path("t1/a"), "t1/link.dir");
  tree.Symlink(tree.Path("t1/gone"), "t1/gone.lnk");
  int i = 0;
  for (const char* f : files) {
    if (std::strstr(f, "/.hidden/")) continue;
    tree.SetMtime(f, 1'600'000'000 + (i++ % 3), 0);  // ties across folders and depths
  }
}

TEST(IndexAssembler, OneThreadAndManyLayTheSameIndex) {
  test::TempTree tree;
  MakeTrickyTree(tree);
  test::FixedSpecialFolders folders;
  const std::vector<std::string> dirList = {tree.Path("t1"), tree.Path("missing"),
                                            tree.Path("t2.Pkg"), tree.Path("t3")};
  std::vector<Laid> laid;
  for (unsigned threads : {1u, 8u, 3u, 8u}) {
    test::RecordingTypeNames typeNames;
    KindTable kinds(typeNames);
    const RebuildResult result = BuildIndex(test::TargetsOnly(dirList, threads), kinds, folders);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.index->size(), 31u);
    laid.push_back(LaidOut(*result.index, kinds, typeNames));
  }
  for (size_t r = 1; r < laid.size(); ++r) ExpectSame(laid[0], laid[r], "run " + std::to_string(r));
}

// Big enough for every part of the parallel paths (the sort, the arena, the kinds of many
// parts): one thread against eight and fifteen.
TEST(IndexAssembler, PartsOfALargeTreeLayTheSameIndex) {
  std::vector<Laid> laid;
  for (unsigned threads : {1u, 8u, 15u}) {
    test::RecordingTypeNames typeNames;
    KindTable kinds(typeNames);
    WorkerPool pool(threads);
    WalkedTree walked = test::SyntheticWalk(120000, 3);
    const FileIndex index = IndexAssembler(walked, kinds, pool).Assemble({"/t"});
    ASSERT_EQ(index.size(), 120000u);
    laid.push_back(LaidOut(index, kinds, typeNames));
  }
  ExpectSame(laid[0], laid[1], "eight threads");
  ExpectSame(laid[0], laid[2], "fifteen threads");
}

// Offsets found by counting NULs from the start of the arena, as the scans count them.
std::vector<uint32_t> OffsetsByNuls(const FileIndex& index) {
  std::vector<uint32_t> offsets{0};
  const std::string_view arena = index.SearchArena();
  for (size_t i = 0; i < arena.size(); ++i)
    if (arena[i] == '\0') offsets.push_back(static_cast<uint32_t>(i + 1));
  return offsets;
}

std::vector<uint32_t> RankOffsets(const FileIndex& index) {
  std::vector<uint32_t> offsets;
  for (uint32_t k = 0; k <= index.size(); ++k) offsets.push_back(index.RankOffset(k));
  return offsets;
}

TEST(IndexAssembler, EntriesAreNumberedNewestFirstAndTiesKeepTheWalkOrder) {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  WorkerPool pool(4);
  WalkedTree walked = test::SyntheticWalk(60000, 2);
  std::vector<uint32_t> walkOrder;
  const FileIndex index = IndexAssembler(walked, kinds, pool).Assemble({"/t"}, &walkOrder);
  ASSERT_EQ(walkOrder.size(), index.size());
  std::vector<uint32_t> position(index.size(), UINT32_MAX);
  for (uint32_t p = 0; p < walkOrder.size(); ++p) position.at(walkOrder[p]) = p;
  ASSERT_EQ(std::count(position.begin(), position.end(), UINT32_MAX), 0);  // a permutation
  size_t ties = 0;
  for (uint32_t k = 0; k + 1 < index.size(); ++k) {
    ASSERT_GE(index.Time(k), index.Time(k + 1)) << k;
    if (index.Time(k) == index.Time(k + 1)) {
      ++ties;
      ASSERT_LT(position[k], position[k + 1]) << k;
    }
  }
  EXPECT_GT(ties, 1000u);
  // The walk's pre-order: every folder comes before what it holds, and so does its row's entry.
  const DirectoryTable& dirs = index.Directories();
  for (uint32_t e = 0; e < index.size(); ++e) {
    const uint32_t row = index[e].DirIndex;
    if (!dirs.IsTarget(row)) {
      ASSERT_LT(position[dirs.Entry(row)], position[e]) << e;
    }
  }
  // Rows come after their parents: path building walks them in one pass.
  for (uint32_t row = 0; row < dirs.size(); ++row)
    if (!dirs.IsTarget(row)) {
      ASSERT_TRUE(index[dirs.Entry(row)].IsFolder()) << row;
      ASSERT_LT(index.ParentRow(row), row);
    }
}

// Slot offsets are kept for every sixteenth rank only: the ranks between, and renames that move
// the later slots, must still find every slot where the NULs put it.
TEST(IndexAssembler, EverySlotIsFoundWhereTheNulsPutItAlsoAfterRenames) {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  WorkerPool pool(4);
  WalkedTree walked = test::SyntheticWalk(3000, 3);
  FileIndex index = IndexAssembler(walked, kinds, pool).Assemble({"/t"});
  EXPECT_EQ(RankOffsets(index), OffsetsByNuls(index));
  const auto n = static_cast<uint32_t>(index.size());
  const struct {
    uint32_t entry;
    std::string name;
  } renames[] = {
      {0, std::string(300, 'a')},               // first slot, far longer
      {15, "b"},                                // last slot before a kept offset, shorter
      {16, "\u00C4rger-\u00DCber"},             // a kept offset's own slot, two spellings
      {n / 2, std::string(index.Name(n / 2))},  // the same name again
      {n - 1, "Z"},                             // last slot
  };
  for (const auto& r : renames) {
    SCOPED_TRACE(r.entry);
    index.Rename(r.entry, r.name);
    EXPECT_EQ(index.Name(r.entry), r.name);
    EXPECT_EQ(RankOffsets(index), OffsetsByNuls(index));
  }
  EXPECT_EQ(index.Name(0), std::string(300, 'a'));
  EXPECT_EQ(index.Name(15), "b");
}

}  // namespace
}  // namespace hopp
