/*
 * The first half searches a small tree on disk, from query text through QueryWords and CollectHits
 * to the names found. The second half gives such hit lists to HitOrders and checks the columns'
 * sort orders, partly against the plain comparison functions. Entries are numbered newest first
 * and CollectHits keeps that order, so the files get explicit times one second apart; with equal
 * times the expected lists would not be fixed.
 */
#include "search/query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <numeric>

#include "index/rebuild.h"
#include "search/hit_orders.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int64_t t = 1'600'000'000;
    // Written oldest first, so the newest-first order is the reverse of this list.
    for (const char* rel :
         {"docs/a.txt", "docs/ReadMe.TXT", "work/old_readme.txt.bak", "2023/report.doc",
          "work/report_2023.xls", "work/sub/deep.txt", "ärger/Über.md", "x/a_b", "x/abc"}) {
      tree.WriteFile(rel);
      tree.SetMtime(rel, t++);
    }
    // Writing a file changes its folder's time, so the folders are set after all files are
    // written. At 1'500'000'000 they are older than any file and come last in a result.
    for (const char* dir : {"docs", "work", "2023", "work/sub", "ärger", "x"})
      tree.SetMtime(dir, 1'500'000'000);
    auto result = BuildIndex(test::TargetsOnly({tree.root()}), kinds, folders);
    ASSERT_EQ(result.error, "");
    index = result.index;
  }

  // Gives names without their folders, in the order CollectHits returns the hits.
  std::vector<std::string> Search(std::string_view text) {
    std::vector<std::string> names;
    for (uint32_t e : CollectHits(*index, QueryWords(text), pool))
      names.emplace_back(index->Name(e));
    return names;
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  test::FixedSpecialFolders folders;
  KindTable kinds{typeNames};
  WorkerPool pool{4};
  std::shared_ptr<const FileIndex> index;
};

TEST_F(QueryTest, OneWordMatchesNamesOnly) {
  EXPECT_THAT(Search("readme"), ElementsAre("old_readme.txt.bak", "ReadMe.TXT"));  // newest first
  EXPECT_EQ(Search("README"), Search("readme"));
  EXPECT_THAT(Search("docs"), ElementsAre("docs"));  // the folder itself, not what is inside
  EXPECT_THAT(Search("über"), ElementsAre("Über.md"));
  EXPECT_THAT(Search("uber"), ElementsAre());   // nothing but case is folded
  EXPECT_THAT(Search("*.txt"), ElementsAre());  // no wildcards
  EXPECT_THAT(Search("ber.m"), ElementsAre("Über.md"));
  // A stray byte of the on-disk spelling ("Ü" is C3 9C, "ü" C3 BC) is no match of the name.
  EXPECT_THAT(Search("\x9c"), ElementsAre());
}

TEST_F(QueryTest, QuotedWordEqualsTheWholeName) {
  EXPECT_THAT(Search("\"readme.txt\""), ElementsAre("ReadMe.TXT"));
  // The word is only part of ReadMe.TXT, and quotes ask for the whole name.
  EXPECT_THAT(Search("\"READ\""), ElementsAre());
  // A lone quote or an empty pair finds nothing, unlike the empty query, which finds everything.
  EXPECT_THAT(Search("\""), ElementsAre());
  EXPECT_THAT(Search("\"\""), ElementsAre());
  EXPECT_THAT(Search("\"a.txt\" docs"), ElementsAre());  // quotes mean nothing beside other words
}

TEST_F(QueryTest, FoldersWordAndEmptyQuery) {
  EXPECT_THAT(Search("$F"), UnorderedElementsAre("docs", "work", "2023", "sub", "ärger", "x"));
  // The second word is looked up in folder paths too, so "sub" is found because it lies in work/.
  EXPECT_THAT(Search("$f work"), UnorderedElementsAre("work", "sub"));
  // Blanks and the ideographic space U+3000 (E3 80 80) only separate words, so this text has none
  // and counts as empty.
  EXPECT_EQ(Search("  \xe3\x80\x80 ").size(), index->size());
  const auto all = Search("");
  // Nine files and six folders; the root of the tree is not an entry itself.
  ASSERT_EQ(all.size(), 15u);
  EXPECT_EQ(all.front(), "abc");  // newest first
}

TEST_F(QueryTest, SeveralWordsLookInNamesAndFolderPaths) {
  // report_2023.xls has both words in its name, while report.doc has 2023 only in its folder. The
  // .xls was written later and comes first.
  EXPECT_THAT(Search("report 2023"), ElementsAre("report_2023.xls", "report.doc"));
  EXPECT_THAT(Search("docs docs"), ElementsAre("ReadMe.TXT", "a.txt", "docs"));
  // With a second word the folder path counts, and work/sub/ contains "work/". Alone, the same
  // word is compared with names only, and no name contains a slash.
  EXPECT_THAT(Search("work/ deep"), ElementsAre("deep.txt"));
  EXPECT_THAT(Search("work/"), ElementsAre());
  EXPECT_THAT(Search("report\xe3\x80\x80"
                     "2023"),
              Search("report 2023"));                  // ideographic space
  EXPECT_THAT(Search("report\t2023"), ElementsAre());  // a tab is part of the word
  EXPECT_THAT(Search("txt sub"), ElementsAre("deep.txt"));
}

TEST_F(QueryTest, RenamedEntryIsFoundByItsNewNameInAnyCase) {
  // The fixture's index is shared and const, so the rename is done on a copy. The name is searched
  // in capitals to show that the text used for ignoring case follows the rename as well.
  FileIndex copy = *index;
  for (uint32_t e = 0; e < copy.size(); ++e)
    if (copy.Name(e) == "a.txt") copy.Rename(e, "Quarterly.TXT");
  std::vector<std::string> names;
  for (uint32_t e : CollectHits(copy, QueryWords("QUARTERLY"), pool))
    names.emplace_back(copy.Name(e));
  EXPECT_THAT(names, ElementsAre("Quarterly.TXT"));
  EXPECT_TRUE(CollectHits(copy, QueryWords("a.txt"), pool).empty());
}

// Letters compare as capitals: "abc" comes before "a_b" because B is 66 and the underscore 95. As
// small letters b would be 98 and the order would turn round.
TEST(CompareTexts, LettersIgnoreCaseOtherCharactersByCode) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {{"abc", "a_b", -1}, {"Beta", "beta", 0}, {"ab", "abc", -1},
               {"b", "A", 1},      {"z", "_", -1},      {"", "", 0}};
  for (const auto& c : cases) {
    const int r = CompareTexts(c.a, c.b);
    // Only the sign of the result counts, so it is brought down to -1, 0 or 1 before comparing.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// The bool passed to SortHits reverses the column's own direction: names run from A and times from
// the newest unless it is true. The hit list is sorted in place, so each step starts from the
// order the last one left.
TEST_F(QueryTest, OrdersSortEveryHitInTheirNaturalDirection) {
  HitOrders orders(index, kinds);
  HitList hits = CollectHits(*index, QueryWords("a"), pool);
  const auto names = [&] {
    std::vector<std::string> n;
    for (uint32_t e : hits) n.emplace_back(index->Name(e));
    return n;
  };
  orders.SortHits(hits, HitOrder::Name, false, pool);
  EXPECT_THAT(names(), ElementsAre("a.txt", "abc", "a_b", "old_readme.txt.bak", "ReadMe.TXT"));
  orders.SortHits(hits, HitOrder::Name, true, pool);
  EXPECT_EQ(names().front(), "ReadMe.TXT");
  orders.SortHits(hits, HitOrder::Time, true, pool);
  EXPECT_EQ(names().front(), "a.txt");  // oldest first
  orders.SortHits(hits, HitOrder::Path, false, pool);
  EXPECT_THAT(names(), ElementsAre("a.txt", "ReadMe.TXT", "old_readme.txt.bak", "abc", "a_b"));
}

// The permutations are built with comparisons tuned for speed; they must give the orders the
// plain comparisons define, folders that start other folders' paths included.
TEST(HitOrders, PermutationsFollowThePlainComparisons) {
  test::TempTree tree;
  int64_t t = 1'600'000'000;
  for (const std::string rel :
       {"a/x", "a/b", "a_b/x", "ab/x", "a/b/c", "Ab/Y.txt", "a/bb", "b", "a.", "ä/z", "a/B/c"}) {
    // "a/x" gives a file of 3 bytes and "Ab/Y.txt" one of 8, while paths of equal length give
    // ties. Folders such as a/b and a/B differ only in case, so the file system has to tell them
    // apart.
    tree.WriteFile("t/" + rel + "/file", rel);  // sizes differ by the name's length
    tree.SetMtime("t/" + rel + "/file", t++);
  }
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  std::shared_ptr<const FileIndex> index = test::IndexOf(tree.Path("t"), kinds);
  WorkerPool pool(2);
  HitOrders orders(index, kinds);
  const struct {
    HitOrder order;
    std::function<int(uint32_t, uint32_t)> compare;
  } cases[] = {
      {HitOrder::Name, [&](uint32_t a, uint32_t b) { return CompareByName(*index, a, b); }},
      {HitOrder::Path, [&](uint32_t a, uint32_t b) { return CompareByPath(*index, a, b); }},
      {HitOrder::Size, [&](uint32_t a, uint32_t b) { return CompareBySize(*index, a, b); }},
      {HitOrder::Kind, [&](uint32_t a, uint32_t b) { return CompareByKind(*index, kinds, a, b); }},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> expected(index->size());
    std::iota(expected.begin(), expected.end(), 0u);  // newest first
    // A stable sort leaves equal entries in number order, newest first. Many entries here are
    // named "file", so the permutation must settle ties in the same way to match.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](uint32_t a, uint32_t b) { return c.compare(a, b) < 0; });
    EXPECT_EQ(orders.Permutation(c.order, pool), expected) << static_cast<int>(c.order);
  }
}

// The large file is made by setting its length with truncate, so its 4294967297 bytes need not be
// written.
TEST(HitOrders, SizesAndTimesCompareAs64BitNumbers) {
  test::TempTree tree;
  // 4 GiB + 1 would read as 1 in 32 bits and sort below the 2-byte file.
  ASSERT_EQ(truncate(tree.WriteFile("t/huge.iso").c_str(), (4LL << 30) + 1), 0);
  tree.WriteFile("t/tiny.txt", "ab");
  tree.SetMtime("t/huge.iso", 1);
  tree.SetMtime("t/tiny.txt", 5'000'000'000);  // past 2038
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  std::shared_ptr<const FileIndex> index = test::IndexOf(tree.Path("t"), kinds);
  WorkerPool pool(2);
  HitOrders orders(index, kinds);
  // An empty word list matches every entry, here just the two files.
  HitList hits = CollectHits(*index, {}, pool);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(index->Name(hits[0]), "tiny.txt");  // newest first
  orders.SortHits(hits, HitOrder::Size, false, pool);
  EXPECT_EQ(index->Name(hits[0]), "huge.iso");  // largest first
  // A negative result puts the first entry ahead. The large file leads by size, but by time it
  // comes after the newer small one, hence the opposite sign below.
  EXPECT_LT(CompareBySize(*index, hits[0], hits[1]), 0);
  EXPECT_GT(CompareByTime(*index, hits[0], hits[1]), 0);
}

}  // namespace
}  // namespace hopp
