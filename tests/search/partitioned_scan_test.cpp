#include <gtest/gtest.h>

#include "base/text_case.h"
#include "index/index_assembler.h"
#include "search/query.h"
#include "search/search_stop.h"
#include "support/fake_services.h"
#include "support/synthetic_tree.h"

namespace hopp {
namespace {

// What a search must find, by the plain rules, one entry at a time.
HitList PlainSearch(const FileIndex& index, const std::vector<std::string>& words) {
  const auto contains = [](std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
  };
  HitList hits;
  for (uint32_t e = 0; e < index.size(); ++e) {  // numbered newest first
    const std::string name = LowerCase(index.Name(e));
    bool match;
    if (words.size() == 1 && words[0] == "$f") {
      match = index[e].IsFolder();
    } else if (words.size() == 1 && words[0].size() > 2 && words[0].starts_with('"') &&
               words[0].ends_with('"')) {
      match = name == std::string_view(words[0]).substr(1, words[0].size() - 2);
    } else if (words.size() == 1) {
      match = contains(name, words[0]);
    } else {
      const std::string folder = index.LowerFolderPath(index[e].DirIndex);
      match = true;
      for (const auto& w : words)
        match =
            match && (w == "$f" ? index[e].IsFolder() : contains(name, w) || contains(folder, w));
    }
    if (match) hits.push_back(e);
  }
  return hits;
}

// Above the size where the scan is split over the pool's threads: one part against eight, and
// both against the plain rules.
TEST(PartitionedScan, EightPartsFindWhatOnePartAndThePlainRulesFind) {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  WorkerPool one(1), eight(8);
  WalkedTree walked = test::SyntheticWalk(30000);
  const FileIndex index = IndexAssembler(walked, kinds, eight).Assemble({"/t"});
  ASSERT_GT(index.size(), 20000u);
  EXPECT_EQ(walked.StoredBytes(), 0u);  // freed once laid out
  EXPECT_TRUE(walked.nodes.empty());
  const std::string someName(index.LowerName(static_cast<uint32_t>(index.size() / 2)));
  for (const std::string& query : std::vector<std::string>{
           "report", "ärger", "日本", "g_d", "x", "\"" + someName + "\"", someName, "build data",
           "report ärger log", "$f final", "/t/ notes", "0/ final", "caf\xe9",
           "\xe9"
           "d",
           "kb", "\xff", "\xffk", "k", "data caf\xe9"}) {
    const auto words = QueryWords(query);
    const HitList expected = PlainSearch(index, words);
    EXPECT_FALSE(expected.empty()) << query;
    EXPECT_EQ(CollectHits(index, words, one), expected) << query;
    EXPECT_EQ(CollectHits(index, words, eight), expected) << query;
  }
  for (const char* query : {"qzjvkw", "report qzjvkw", "\"report\""})
    EXPECT_TRUE(CollectHits(index, QueryWords(query), eight).empty()) << query;
}

// Renames rewrite slots in place, longer, shorter and of the same length, and move the slots
// after them: the scan still finds what the plain rules find, the new names included.
TEST(PartitionedScan, AfterRenamesTheScanFindsWhatThePlainRulesFind) {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  WorkerPool eight(8);
  WalkedTree walked = test::SyntheticWalk(30000, 2);
  FileIndex index = IndexAssembler(walked, kinds, eight).Assemble({"/t"});
  const auto n = static_cast<uint32_t>(index.size());
  index.Rename(10, "Qzjvkw-Wolke.txt");
  index.Rename(n / 2, "qzjvkw");
  index.Rename(n - 1, "ÄRGER-WOLKE-LONGER-THAN-BEFORE-" + std::string(200, 'q'));
  index.Rename(n / 3, std::string(index.Name(n / 3)) + "x");
  for (const char* query :
       {"qzjvkw", "wolke", "ärger-wolke", "report", "build", "\"qzjvkw\"", "qzjvkw wolke"}) {
    const auto words = QueryWords(query);
    const HitList expected = PlainSearch(index, words);
    EXPECT_FALSE(expected.empty()) << query;
    EXPECT_EQ(CollectHits(index, words, eight), expected) << query;
  }
}

// A search whose stop token is set ends by throwing, whatever its kind, and on one thread or
// many; lists kept with the index come back at once.
TEST(PartitionedScan, AStoppedSearchThrowsInsteadOfReturningHits) {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  WorkerPool one(1), eight(8);
  WalkedTree walked = test::SyntheticWalk(30000);
  const FileIndex index = IndexAssembler(walked, kinds, eight).Assemble({"/t"});
  std::stop_source stopped;
  stopped.request_stop();
  for (WorkerPool* pool : {&one, &eight}) {
    for (const char* query : {"report", "x", "\"report\"", "build data", "$f final", "/t/ notes"})
      EXPECT_THROW(CollectHits(index, QueryWords(query), *pool, stopped.get_token()), SearchStopped)
          << query;
    EXPECT_EQ(CollectHits(index, QueryWords("$f"), *pool, stopped.get_token()).size(),
              index.FoldersNewestFirst().size());
  }
}

}  // namespace
}  // namespace hopp
