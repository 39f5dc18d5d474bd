/*
 * Covers the way from rows on screen to paths on disk and back. A hit list holds entry numbers of
 * an index, and a page shows a stretch of it, so a row on the page is its hit's position minus the
 * page start. GetHitPath and SelectedHitPaths turn rows into full paths, RowsOfHitPaths finds rows
 * again from paths, and UpperFolder cuts a path to its folder.
 */
#include "actions/hit_path.h"

#include <gtest/gtest.h>

#include "support/tree_rebuild.h"

namespace hopp {
namespace {

TEST(HitPathTest, HitPathsAreOnDiskFullPathsTopRowFirst) {
  test::TempTree tree;
  tree.WriteFile("Docs/Report One.TXT");
  tree.WriteFile("Docs/Sub/deep.txt");
  const RebuildResult result = test::RebuildOfTree(tree);
  ASSERT_EQ(result.error, "");
  const FileIndex& index = *result.index;

  HitList hits;
  // Every entry becomes a hit, so the row number equals the entry number and "all" lists the paths
  // in row order.
  for (uint32_t e = 0; e < index.size(); ++e) hits.push_back(e);
  std::vector<std::string> all;
  for (size_t i = 0; i < hits.size(); ++i) all.push_back(GetHitPath(index, hits, i));
  EXPECT_EQ(std::count(all.begin(), all.end(), tree.root() + "/Docs/Report One.TXT"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), tree.root() + "/Docs/Sub/deep.txt"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), tree.root() + "/Docs/Sub"), 1);
  // One past the last hit throws rather than giving an empty path.
  EXPECT_THROW(GetHitPath(index, hits, hits.size()), std::out_of_range);

  ASSERT_GE(hits.size(), 3u);
  // With the page starting at 1, rows 1, 0, 1 mean hits 2, 1, 2. The result drops the repeat and
  // follows the list's order, giving hits 1 and 2.
  EXPECT_EQ(SelectedHitPaths(index, hits, 1, {1, 0, 1}),
            (std::vector<std::string>{all[1], all[2]}));
  EXPECT_EQ(SelectedHitPaths(index, hits, 0, {}), std::vector<std::string>{});
}

// Rows are found again by path: the same name in another folder is another entry, a vanished
// path has no row, and only the page's rows count.
TEST(HitPathTest, RowsOfHitPathsFindTheSameEntriesAgain) {
  test::TempTree tree;
  tree.WriteFile("a/same.txt");
  tree.WriteFile("b/same.txt");
  tree.WriteFile("b/other.txt");
  const RebuildResult result = test::RebuildOfTree(tree);
  ASSERT_EQ(result.error, "");
  const FileIndex& index = *result.index;
  HitList hits;
  for (uint32_t e = 0; e < index.size(); ++e) hits.push_back(e);
  // The order of entries is up to the index, so row numbers are looked up by path and not written
  // into the cases.
  const auto rowOf = [&](const std::string& relative) {
    for (size_t i = 0; i < hits.size(); ++i)
      if (GetHitPath(index, hits, i) == tree.root() + "/" + relative) return i;
    ADD_FAILURE() << relative;
    return size_t{0};
  };
  const size_t bSame = rowOf("b/same.txt"), other = rowOf("b/other.txt");
  const std::string path = tree.root() + "/b/same.txt";
  struct Case {
    const char* name;
    size_t pageStart, rowCount;
    std::vector<std::string> paths;
    std::vector<size_t> rows;
  };
  // With the page starting at bSame that hit is row 0; starting one later it lies before the page
  // and has no row. That last page also claims more rows than there are hits left, which must be
  // harmless.
  const Case cases[] = {
      {"one of two names alike", 0, hits.size(), {path}, {bSame}},
      {"top row first",
       0,
       hits.size(),
       {tree.root() + "/b/other.txt", path},
       {std::min(bSame, other), std::max(bSame, other)}},
      {"vanished", 0, hits.size(), {tree.root() + "/b/gone.txt"}, {}},
      {"rows count from the page", bSame, 1, {path}, {0}},
      {"off the page", bSame + 1, hits.size(), {path}, {}},
      {"nothing asked", 0, hits.size(), {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RowsOfHitPaths(index, hits, c.pageStart, c.rowCount, c.paths), c.rows) << c.name;
}

// The path is cut at its last slash, and the slash stays only if it is the first character:
// "/home" gives "/", while "/home/ann/" merely loses its end. Without a slash the result is empty.
TEST(HitPathTest, UpperFolderKeepsTheRootsSlash) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/home/ann/report.txt", "/home/ann"},
      {"/home/ann/Sub", "/home/ann"},
      {"/readme.txt", "/"},
      {"/home", "/"},
      {"/", "/"},
      {"/home/ann/", "/home/ann"},
      {"relative", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperFolder(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace hopp
