/*
 * Checks a block filter over the index's lowered names, which tells a search which blocks of names
 * it may skip. A word becomes a probe, and MayHold asks each block whether it could contain that
 * word. The tests pin the block layout first, then that no block holding a word is refused, then
 * that absent words rule most blocks out. The larger tests share one index built once for the
 * suite; the probe and empty-index tests build what they need.
 */
#include "index/arena_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index_assembler.h"
#include "support/fake_services.h"
#include "support/synthetic_tree.h"

namespace hopp {
namespace {

class ArenaFilterTest : public ::testing::Test {
 protected:
  // Large enough for several chunks of blocks, laid out on several threads.
  static void SetUpTestSuite() {
    test::RecordingTypeNames typeNames;
    KindTable kinds(typeNames);
    WorkerPool pool(4);
    WalkedTree walked = test::SyntheticWalk(70000);
    // Only the index outlives this function, until TearDownTestSuite deletes it; the kinds, pool
    // and walk end here.
    index_ = new FileIndex(IndexAssembler(walked, kinds, pool).Assemble({"/t"}));
  }
  static void TearDownTestSuite() { delete index_; }

  // Words cut out of the lowered names at several places: whole characters and split ones.
  static std::vector<std::string> WordsFromNames() {
    std::vector<std::string> words;
    for (uint32_t rank = 0; rank < index_->size(); rank += 4999) {
      const std::string name = index_->LowerName(rank);
      // The start shifts with the rank: ranks 0, 4999 and 9998 cut from bytes 0, 1 and 2. The size
      // test keeps every word at its full length, so none shrinks to a single byte, which would
      // filter nothing.
      for (size_t length : {2, 3, 5, 9})
        if (name.size() >= length + rank % 3) words.emplace_back(name.substr(rank % 3, length));
    }
    return words;
  }

  static FileIndex* index_;
};
FileIndex* ArenaFilterTest::index_ = nullptr;

TEST_F(ArenaFilterTest, BlocksCoverEveryRankOnce) {
  const ArenaFilter& filter = index_->Filter();
  ASSERT_TRUE(filter.Covers(*index_));
  ASSERT_GT(filter.Blocks(), 100u);
  EXPECT_EQ(filter.FirstRank(0), 0u);
  EXPECT_EQ(filter.FirstRank(filter.Blocks()), index_->size());
  EXPECT_EQ(filter.Offset(filter.Blocks()), index_->SearchArena().size());
  for (size_t b = 0; b < filter.Blocks(); ++b) {
    // Strictly rising first ranks, from 0 up to the index size, leave no block empty and put each
    // rank in exactly one block.
    ASSERT_LT(filter.FirstRank(b), filter.FirstRank(b + 1)) << b;
    EXPECT_EQ(filter.Offset(b), index_->RankOffset(filter.FirstRank(b))) << b;
    EXPECT_EQ(filter.BlockOfRank(filter.FirstRank(b)), b);
    EXPECT_EQ(filter.BlockOfRank(filter.FirstRank(b + 1) - 1), b);
  }
}

TEST_F(ArenaFilterTest, EveryBlockHoldingAWordLetsItThrough) {
  const ArenaFilter& filter = index_->Filter();
  const std::vector<std::string> words = WordsFromNames();
  ASSERT_GT(words.size(), 40u);
  for (const std::string& word : words) {
    const ArenaFilter::Probe probe = ArenaFilter::ProbeFor(word);
    EXPECT_TRUE(probe.Filters()) << word;
    size_t holding = 0;
    for (uint32_t rank = 0; rank < index_->size(); ++rank) {
      if (index_->LowerName(rank).find(word) == std::string_view::npos) continue;
      ++holding;
      // A refused block that holds the word would lose hits, while a needlessly passed one only
      // costs a scan.
      ASSERT_TRUE(filter.MayHold(filter.BlockOfRank(rank), probe)) << word << " at rank " << rank;
    }
    EXPECT_GT(holding, 0u) << word;
  }
}

TEST_F(ArenaFilterTest, WordsInNoNameSkipMostBlocks) {
  const ArenaFilter& filter = index_->Filter();
  for (const char* word : {"qzjvkw", "wolke", "ñandú", "東京都"}) {
    const ArenaFilter::Probe probe = ArenaFilter::ProbeFor(word);
    size_t passing = 0;
    for (size_t b = 0; b < filter.Blocks(); ++b) passing += filter.MayHold(b, probe);
    // Some false passes are allowed: with 101 blocks the limit is 20, so at most 19 may pass.
    EXPECT_LT(passing, filter.Blocks() / 5) << word;
  }
}

TEST(ArenaFilterProbe, PairsHoldingNulOrSlashOrASingleByteFilterNothing) {
  EXPECT_FALSE(ArenaFilter::ProbeFor("").Filters());
  EXPECT_FALSE(ArenaFilter::ProbeFor("x").Filters());
  EXPECT_FALSE(ArenaFilter::ProbeFor("a/").Filters());
  // The explicit length keeps the NUL in the word; a plain literal would end before it.
  EXPECT_FALSE(ArenaFilter::ProbeFor(std::string_view("a\0", 2)).Filters());
  // A-Z fold: both spellings of a name need the same bits.
  const auto lower = ArenaFilter::ProbeFor("report"), mixed = ArenaFilter::ProbeFor("RePoRt");
  ASSERT_EQ(lower.words.size(), mixed.words.size());
  for (size_t i = 0; i < lower.words.size(); ++i) {
    EXPECT_EQ(lower.words[i].index, mixed.words[i].index);
    EXPECT_EQ(lower.words[i].mask, mixed.words[i].mask);
  }
}

TEST(ArenaFilterEmpty, AnEmptyIndexHasNoBlocksAndADefaultOneIsNotCovered) {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  WorkerPool pool(2);
  WalkedTree walked = test::SyntheticWalk(0);
  const FileIndex empty = IndexAssembler(walked, kinds, pool).Assemble({"/t"});
  EXPECT_TRUE(empty.Filter().Covers(empty));
  EXPECT_EQ(empty.Filter().Blocks(), 0u);
  // Zero blocks built for an empty index still count as covering it, unlike a filter that was
  // never built.
  EXPECT_FALSE(ArenaFilter().Covers(empty));
}

}  // namespace
}  // namespace hopp
