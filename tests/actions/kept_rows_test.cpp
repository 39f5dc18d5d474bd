/*
 * Follows chosen rows through a change of the hit list. KeepRows turns the chosen and current rows
 * of a page into paths using the old index, and FindKeptRows looks those paths up on a page of the
 * new index. The two steps share nothing but the KeptRows value, because entry numbers of one
 * index mean nothing in another. A selection of every row is remembered as a flag instead of as
 * paths, and a selection past kMaxKeptRows is dropped.
 */
#include "actions/kept_rows.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/temp_tree.h"
#include "support/tree_rebuild.h"

namespace hopp {
namespace {

// Builds an index of the tree as it is at the moment of the call; files written later are not in
// it. EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
// value.
std::shared_ptr<FileIndex> IndexOf(const test::TempTree& tree) {
  RebuildResult result = test::RebuildOfTree(tree);
  EXPECT_EQ(result.error, "");
  return std::move(result.index);
}

// The hits of `index` that have the paths below the tree's root, in that order.
HitList HitsOf(const test::TempTree& tree, const FileIndex& index,
               const std::vector<std::string>& paths) {
  HitList hits;
  for (const std::string& relative : paths) {
    // A plain search by full path gives the entry number in this particular index, so the same
    // relative path has to be looked up separately before and after the change.
    uint32_t entry = 0;
    while (entry < index.size() && index.FullPath(entry) != tree.Path(relative)) ++entry;
    EXPECT_LT(entry, index.size()) << relative;
    hits.push_back(entry);
  }
  return hits;
}

// A page is its first hit and its number of rows: {1, 4} over five hits shows hits 1 to 4.
struct Rows {
  std::vector<std::string> hits;
  PageWindow page;
};

struct KeptRowsCase {
  const char* what;
  Rows before;
  std::vector<int> chosen;
  // Counted from the top of the page like the chosen rows; -1 stands for no current row.
  int64_t current;
  Rows after;  // over the index with "new.txt" made meanwhile
  // When this is true the list of chosen rows stays empty, and the flag alone says that the whole
  // page is chosen.
  bool all;
  std::vector<size_t> chosenAfter;
  std::optional<size_t> currentAfter;
};

// A live change: a file is made, the hits change under the rows, and the chosen rows and the
// current one are found again by path.
TEST(KeptRowsTest, ChosenAndCurrentRowsFollowTheirPathsAcrossAChange) {
  test::TempTree tree;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "sub/a.txt"}) tree.WriteFile(name);
  // This index must be built before "new.txt" is written, and the second one after it, or both
  // would describe the same files.
  const std::shared_ptr<const FileIndex> before = IndexOf(tree);
  tree.WriteFile("new.txt");
  const std::shared_ptr<const FileIndex> after = IndexOf(tree);
  const std::vector<std::string> abcd{"a.txt", "b.txt", "c.txt", "d.txt"};
  const std::vector<std::string> newAbcd{"new.txt", "a.txt", "b.txt", "c.txt", "d.txt"};

  // In the first case rows 1 and 3 are b.txt and d.txt, which the new hit on top moves to 2 and 4.
  // On the later page {1, 3} rows 1 and 2 are hits 2 and 3, c.txt and d.txt; on {1, 4} of the new
  // list they are hits 3 and 4, so rows 2 and 3. A current row equal to the page's row count is
  // already outside it.
  const KeptRowsCase cases[] = {
      {"rows move down under a new hit",
       {abcd, {0, 4}},
       {1, 3},
       3,
       {newAbcd, {0, 5}},
       false,
       {2, 4},
       4},
      {"chosen in any order, one row twice",
       {abcd, {0, 4}},
       {3, 1, 3},
       1,
       {newAbcd, {0, 5}},
       false,
       {2, 4},
       2},
      {"a later page: rows count from its first hit",
       {abcd, {1, 3}},
       {1, 2},
       2,
       {newAbcd, {1, 4}},
       false,
       {2, 3},
       3},
      {"a hit gone is let go, the others stay",
       {abcd, {0, 4}},
       {0, 2},
       0,
       {{"b.txt", "c.txt", "d.txt"}, {0, 3}},
       false,
       {1},
       std::nullopt},
      {"a hit pushed off the page is let go",
       {abcd, {0, 4}},
       {3},
       3,
       {newAbcd, {0, 4}},
       false,
       {},
       std::nullopt},
      {"the same name in another folder is another file",
       {{"a.txt", "sub/a.txt"}, {0, 2}},
       {0},
       0,
       {{"sub/a.txt", "new.txt", "a.txt"}, {0, 3}},
       false,
       {2},
       2},
      {"all rows chosen: all chosen again, however many there are now",
       {abcd, {0, 4}},
       {0, 1, 2, 3},
       2,
       {newAbcd, {0, 5}},
       true,
       {},
       3},
      {"nothing chosen: not even the current row is kept",
       {abcd, {0, 4}},
       {},
       2,
       {newAbcd, {0, 5}},
       false,
       {},
       std::nullopt},
      {"no current row", {abcd, {0, 4}}, {1}, -1, {newAbcd, {0, 5}}, false, {2}, std::nullopt},
      {"a current row past the page is none",
       {abcd, {0, 2}},
       {1},
       2,
       {newAbcd, {0, 5}},
       false,
       {2},
       std::nullopt},
  };
  for (const KeptRowsCase& c : cases) {
    const KeptRows kept =
        KeepRows(*before, HitsOf(tree, *before, c.before.hits), c.before.page, c.chosen, c.current);
    const FoundRows found =
        FindKeptRows(*after, HitsOf(tree, *after, c.after.hits), c.after.page, kept);
    EXPECT_EQ(found.all, c.all) << c.what;
    EXPECT_EQ(found.chosen, c.chosenAfter) << c.what;
    EXPECT_EQ(found.current, c.currentAfter) << c.what;
  }
}

// Finding many rows again by path costs a frame at every change: past the bound, unless every
// row was chosen, only the current row is kept.
TEST(KeptRowsTest, TooManyChosenRowsAreLetGoButTheCurrentOneIsKept) {
  test::TempTree tree;
  tree.WriteFile("one.txt");
  const std::shared_ptr<const FileIndex> index = IndexOf(tree);
  // One entry repeated gives a page longer than the bound without making that many files. Two
  // extra rows are needed so that one past the bound is still short of every row.
  const HitList hits(kMaxKeptRows + 2, HitsOf(tree, *index, {"one.txt"}).front());
  const PageWindow page{0, static_cast<int64_t>(hits.size())};
  const auto firstRows = [](size_t count) {
    std::vector<int> rows(count);
    for (size_t i = 0; i < count; ++i) rows[i] = static_cast<int>(i);
    return rows;
  };
  struct Case {
    const char* what;
    size_t chosen;
    bool all;
    size_t selected;
  };
  // The bound itself is still allowed. Choosing every row goes past it too but is kept, because
  // the flag needs no paths, and so the selected list is empty there as well.
  const Case cases[] = {
      {"at the bound: kept", kMaxKeptRows, false, kMaxKeptRows},
      {"past the bound: let go", kMaxKeptRows + 1, false, 0},
      {"all: kept as all", kMaxKeptRows + 2, true, 0},
  };
  for (const Case& c : cases) {
    // Every row resolves to the same file, so the current row 5 must give that path whether or not
    // the selection was dropped.
    const KeptRows kept = KeepRows(*index, hits, page, firstRows(c.chosen), 5);
    EXPECT_EQ(kept.all, c.all) << c.what;
    EXPECT_EQ(kept.selected.size(), c.selected) << c.what;
    EXPECT_EQ(kept.current, tree.Path("one.txt")) << c.what;
  }
}

}  // namespace
}  // namespace hopp
