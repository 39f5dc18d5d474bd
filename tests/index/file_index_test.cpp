#include "index/file_index.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text_case.h"
#include "index/index_assembler.h"
#include "search/query.h"
#include "support/fake_services.h"
#include "support/synthetic_tree.h"

namespace hopp {
namespace {

using ::testing::Contains;
using ::testing::Not;

// How a name's case can differ from its lowered form, and whether its slot keeps one spelling.
struct CaseForm {
  const char* name;
  bool oneSpelling;
};
const CaseForm kCaseForms[] = {
    {"readme.txt", true},       // already lowered
    {"README.TXT", true},       // ASCII letters only
    {"IMG_0001.JPG", true},     // ASCII letters among other bytes
    {"\u00C4rger.md", false},   // Ärger: a letter that is not ASCII
    {"\u00DCBER.TXT", false},   // ÜBER: both
    {"caf\xe9.TXT", true},      // a Latin-1 byte, not UTF-8, beside ASCII capitals
    {"\xff\xfeZAP\xc3", true},  // bytes that are not UTF-8 (kept as they are), the last cut off
    {"\u212Aelvin", false},     // the Kelvin sign lowers to the one byte "k"
    {"\u0130stanbul", false},   // İ lowers to the one byte "i"
    {"\u65E5\u672C", true},     // 日本: no case
    {"x", true},
    {"X", true},
};

// One folder holding every case form, listed as the walk lists names, each older than the one
// before: entry e is kCaseForms[e].
WalkedTree CaseFormsWalk() {
  std::vector<test::SyntheticFolder> folders(1);
  int64_t time = 1'600'000'000'000'000'000;
  for (const CaseForm& form : kCaseForms) {
    ListedChild child;
    child.time = time--;
    folders[0].entries.Add(child, form.name);
    folders[0].subFolders.push_back(-1);
  }
  return test::WalkedTreeOf(folders);
}

class CaseFormsTest : public ::testing::Test {
 protected:
  CaseFormsTest()
      : walked(CaseFormsWalk()), index(IndexAssembler(walked, kinds, pool).Assemble({"/t"})) {}

  test::RecordingTypeNames typeNames;
  KindTable kinds{typeNames};
  WorkerPool pool{2};
  WalkedTree walked;
  FileIndex index;
};

TEST_F(CaseFormsTest, NamesKeepTheirSpellingAndOnlyNonAsciiChangesStoreTwo) {
  ASSERT_EQ(index.size(), std::size(kCaseForms));
  size_t slotBytes = 0;
  for (uint32_t e = 0; e < index.size(); ++e) {
    const CaseForm& form = kCaseForms[e];
    const std::string name = form.name;
    SCOPED_TRACE(name);
    EXPECT_EQ(index.Name(e), name);
    EXPECT_EQ(index.LowerName(e), LowerCase(name));
    EXPECT_EQ(index.FullPath(e), "/t/" + name);
    EXPECT_EQ(index.ScanName(e), form.oneSpelling ? name : LowerCase(name));
    slotBytes += (form.oneSpelling ? name.size() : name.size() + 1 + LowerCase(name).size()) + 1;
  }
  EXPECT_EQ(index.SearchArena().size(), slotBytes);
}

// Every query against the plain rule: the lowered word in the lowered name.
TEST_F(CaseFormsTest, SearchesMatchTheLoweredNamesWhateverTheSlot) {
  static const char* const kQueries[] = {"readme",
                                         "README",
                                         "r",
                                         "e",
                                         "x",
                                         "txt",
                                         ".TXT",
                                         "img_0001.jpg",
                                         "ärger",
                                         "Ä",
                                         "über",
                                         "ber",
                                         "\x9c",
                                         "caf\xe9",
                                         "\xe9.t",
                                         "caf\xc3\xa9",
                                         "zap",
                                         "\xff",
                                         "\xc3",
                                         "k",
                                         "kelvin",
                                         "\xe2\x84\xaa",
                                         "i",
                                         "istanbul",
                                         "İstanbul",
                                         "日本",
                                         "\"readme.txt\"",
                                         "\"x\"",
                                         "\"über.txt\"",
                                         "\"kelvin\"",
                                         "\"caf\xe9.txt\""};
  for (const std::string text : kQueries) {
    SCOPED_TRACE(text);
    const std::vector<std::string> words = QueryWords(text);
    ASSERT_EQ(words.size(), 1u);
    std::string word = words[0];
    const bool whole = word.size() > 2 && word.front() == '"' && word.back() == '"';
    if (whole) word = word.substr(1, word.size() - 2);
    HitList expected;
    for (uint32_t e = 0; e < index.size(); ++e) {
      const std::string lower = LowerCase(index.Name(e));
      if (whole ? lower == word : lower.find(word) != std::string::npos) expected.push_back(e);
    }
    EXPECT_EQ(CollectHits(index, words, pool), expected);
  }
  // The plain rule itself finds the capitals of the one-spelling slots.
  EXPECT_EQ(CollectHits(index, QueryWords("readme"), pool).size(), 2u);
  EXPECT_EQ(CollectHits(index, QueryWords("\"x\""), pool).size(), 2u);
  // 0x9C is a byte of "Ü" in the on-disk spelling only (and of "日本"): no match of ÜBER.TXT.
  EXPECT_THAT(CollectHits(index, QueryWords("\x9c"), pool), Not(Contains(4u)));
}

TEST_F(CaseFormsTest, RenameMovesBetweenOneAndTwoSpellings) {
  const uint32_t readme = 1;  // README.TXT
  for (const std::string newName : {"\u00DCBER", "Plain.Name", "\u00C4", "z"}) {
    SCOPED_TRACE(newName);
    index.Rename(readme, newName);
    for (uint32_t e = 0; e < index.size(); ++e) {
      const std::string expected = e == readme ? newName : kCaseForms[e].name;
      EXPECT_EQ(index.Name(e), expected);
      EXPECT_EQ(index.LowerName(e), LowerCase(expected));
    }
    EXPECT_THAT(CollectHits(index, QueryWords(newName), pool), Contains(readme));
  }
}

}  // namespace
}  // namespace hopp
