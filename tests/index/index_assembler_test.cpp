#include "index/index_assembler.h"

#include <gtest/gtest.h>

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
  std::string entries, arena, newestFirst, folders, rows, kinds;
};

template <typename T>
std::string Bytes(const std::vector<T>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

Laid LaidOut(const FileIndex& index, const KindTable& kinds,
             const test::RecordingTypeNames& typeNames) {
  Laid laid{Bytes(index.Entries()),
            std::string(index.SearchArena()),
            Bytes(index.NewestFirst()),
            Bytes(index.FoldersNewestFirst()),
            "",
            ""};
  std::ostringstream rows, kindRows;
  const DirectoryTable& dirs = index.Directories();
  for (uint32_t r = 0; r < dirs.size(); ++r) rows << dirs.Parent(r) << ':' << dirs.Entry(r) << ' ';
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
  EXPECT_TRUE(a.newestFirst == b.newestFirst) << what << ": newest-first orders differ";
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

}  // namespace
}  // namespace hopp
