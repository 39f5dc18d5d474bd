#include "search/word_list.h"

#include "base/text_encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "search/row_text.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

Texts Sorted(const std::string& locale, const Texts& texts) {
  WordList list(locale);
  for (const auto& text : texts) list.Add(text);
  return list.entries();
}

TEST(WordList, SortsByLocaleIgnoringCaseAndDropsEqualTexts) {
  const Texts texts = {"zip",   "Beta", "alpha",  "Äpfel", "beta",
                       "apple", "BETA", "résumé", "resume"};
  EXPECT_THAT(Sorted("de", texts),
              ElementsAre("alpha", "Äpfel", "apple", "Beta", "resume", "résumé", "zip"));
  EXPECT_THAT(Sorted("sv", texts),  // Swedish sorts Ä after Z
              ElementsAre("alpha", "apple", "Beta", "resume", "résumé", "zip", "Äpfel"));

  WordList list("en");
  EXPECT_TRUE(list.Add("report"));
  EXPECT_FALSE(list.Add("Report"));
  EXPECT_FALSE(list.Add("report"));
  EXPECT_THAT(list.entries(), ElementsAre("report"));
}

// Collation is for the order only: two texts are one entry only when they are equal after the
// lower-casing that matching uses, or a katakana search would never be remembered.
TEST(WordList, OnlyLowerCasingMakesTwoTextsOne) {
  struct Case {
    const char* held;
    const char* added;
    bool same;
  } cases[] = {
      {"report", "Report", true},        {"ÄPFEL", "äpfel", true},  {"テスト", "てすと", false},
      {"report", "ＲＥＰＯＲＴ", false}, {"ab", "a\u200Bb", false}, {"\u00E9", "e\u0301", false},
      {"Straße", "strasse", false},
  };
  for (const auto& c : cases) {
    WordList one_by_one("ja");
    EXPECT_TRUE(one_by_one.Add(c.held));
    EXPECT_EQ(one_by_one.Add(c.added), !c.same) << c.added;
    // The bulk merge of many names must agree with adding them one by one.
    Texts names = {c.held, c.added};
    for (int i = 0; i < 70; ++i) names.push_back("filler" + std::to_string(i));
    WordList bulk("ja"), each("ja");
    bulk.AddAllFileNames([&names](const WordList::NameSink& sink) {
      for (const auto& name : names) sink(name);
    });
    for (const auto& name : names) each.Add(name);
    EXPECT_EQ(bulk.entries(), each.entries()) << c.added;
    EXPECT_EQ(bulk.size(), c.same ? 71u : 72u) << c.added;
  }
}

TEST(WordList, LocaleComesFromTheEnvironment) {
  std::optional<std::string> saved;
  if (const char* v = getenv("LC_ALL")) saved = v;
  setenv("LC_ALL", "sv_SE.UTF-8", 1);
  WordList swedish;
  setenv("LC_ALL", "C", 1);
  WordList root;
  if (saved)
    setenv("LC_ALL", saved->c_str(), 1);
  else
    unsetenv("LC_ALL");
  for (WordList* list : {&swedish, &root}) {
    list->Add("Äpfel");
    list->Add("zip");
  }
  EXPECT_THAT(swedish.entries(), ElementsAre("zip", "Äpfel"));
  EXPECT_THAT(root.entries(), ElementsAre("Äpfel", "zip"));
}

TEST(WordList, RefusesTextsThatCannotBeALine) {
  WordList list("en");
  EXPECT_FALSE(list.Add("two\nlines"));
  EXPECT_FALSE(list.Add("cr\rhere"));
  EXPECT_FALSE(list.Add(std::string("nul\0x", 5)));
  EXPECT_FALSE(list.Add(std::string(WordList::kMaxTextBytes + 1, 'x')));
  EXPECT_FALSE(list.Add(""));  // an empty search completes nothing
  EXPECT_TRUE(list.entries().empty());
}

class Completions : public ::testing::Test {
 protected:
  Completions() : list_("en") {
    for (const char* text : {"readme", "report", "report 2023", "rest", "road", "zip", ""}) {
      list_.Add(text);
    }
  }
  WordList list_;
};

TEST_F(Completions, FromFirstPrefixMatchWhileTheFirstCharacterHolds) {
  struct Case {
    std::string typed;
    Texts shown;
  } cases[] = {
      {"rep", {"report", "report 2023", "rest", "road"}},
      {"report", {"report 2023", "rest", "road"}},  // the equal text is not shown
      {"r", {"readme", "report", "report 2023", "rest", "road"}},
      {"x", {}},
      {"Rep", {}},  // case-sensitive, though the order ignores case
      {"zip", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(list_.LookupCompletions(c.typed), ElementsAreArray(c.shown)) << c.typed;
  }
}

TEST(WordListCompletions, FirstCharacterComparesExactly) {
  WordList list("en");
  for (const char* text : {"readme", "Report", "Road", "road trip", "日本", "日記", "本"}) {
    list.Add(text);
  }
  EXPECT_THAT(list.LookupCompletions("R"), ElementsAre("Report", "Road"));
  EXPECT_THAT(list.LookupCompletions("日"), ElementsAre("日本", "日記"));
  EXPECT_THAT(WordList("en").LookupCompletions("a"), ElementsAre());
}

TEST(WordListCompletions, AtMostThirtyExaminedCountingTheEqualText) {
  WordList list("en");
  for (int i = 0; i < 60; ++i) list.Add("a" + std::to_string(100 + i));
  const Texts after_equal = list.LookupCompletions("a105");
  ASSERT_EQ(after_equal.size(), 29u);  // a105 counts but is not shown
  EXPECT_EQ(after_equal.front(), "a106");
  EXPECT_EQ(after_equal.back(), "a134");
  const Texts from_prefix = list.LookupCompletions("a1");
  ASSERT_EQ(from_prefix.size(), 30u);
  EXPECT_EQ(from_prefix.back(), "a129");
}

TEST(WordList, RemoveDeletesOnlyTheExactText) {
  WordList list("en");
  list.Add("foo");
  list.Add("bar");
  list.RemoveFromWordList("Foo");
  EXPECT_THAT(list.entries(), ElementsAre("bar", "foo"));
  list.RemoveFromWordList("foo");
  EXPECT_THAT(list.entries(), ElementsAre("bar"));
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_THAT(list.LookupCompletions("b"), ElementsAre());
}

// Names with clashes in case and accents, so the bulk path must drop the right ones.
Texts ClashingNames(int count) {
  const char* stems[] = {"Report", "report", "résumé", "RESUME", "Äpfel", "apfel", "zip"};
  Texts names;
  for (int i = 0; i < count; ++i) names.push_back(stems[i % 7] + std::to_string(i % 23));
  names.push_back("caf\xe9");  // not UTF-8: skipped
  return names;
}

TEST(WordList, AddAllFileNamesKeepsHeldEntriesAndTheFirstName) {
  for (int count : {5, 300}) {  // one by one, and the sorted bulk merge
    const Texts names = ClashingNames(count);
    WordList one_by_one("de"), bulk("de");
    for (WordList* list : {&one_by_one, &bulk}) list->Add("REPORT0");
    for (const auto& name : names) one_by_one.Add(name);
    bulk.AddAllFileNames([&names](const WordList::NameSink& sink) {
      for (const auto& name : names) sink(name);
    });
    EXPECT_EQ(bulk.entries(), one_by_one.entries()) << count;
    // A held entry wins over a name; among names, the first one in index order wins.
    EXPECT_THAT(bulk.entries(), ::testing::Contains("REPORT0"));
    EXPECT_THAT(bulk.entries(), ::testing::Not(::testing::Contains("Report0")));
    EXPECT_THAT(bulk.entries(), ::testing::Contains("report1"));
    EXPECT_THAT(bulk.entries(), ::testing::Not(::testing::Contains("Report1")));
  }
}

// A merge on a snapshot: the snapshot never sees the live list's changes, and what changed the
// live list meanwhile is replayed onto the merged one, in order.
TEST(WordList, MergeKeepsTheChangesMadeMeanwhile) {
  const Texts names{"zeta", "alpha", "kept"};
  struct Case {
    const char* label;
    std::function<void(WordList&)> meanwhile;
    Texts expected;
  } cases[] = {
      {"nothing", [](WordList&) {}, {"alpha", "kept", "old", "typed-before", "zeta"}},
      {"a search",
       [](WordList& w) { w.Add("typed-meanwhile"); },
       {"alpha", "kept", "old", "typed-before", "typed-meanwhile", "zeta"}},
      {"a removal",
       [](WordList& w) { w.RemoveFromWordList("old"); },
       {"alpha", "kept", "typed-before", "zeta"}},
      {"a removal of a name",
       [](WordList& w) { w.RemoveFromWordList("kept"); },
       {"alpha", "old", "typed-before", "zeta"}},  // replayed: the name goes too
      {"ReSet Data then a search",
       [](WordList& w) {
         w.Clear();
         w.Add("after-reset");
       },
       {"after-reset"}},
  };
  for (const Case& c : cases) {
    WordList live("");
    live.Add("old");
    live.Add("typed-before");
    const auto snapshot = live.BeginMerge();
    c.meanwhile(live);
    EXPECT_THAT(*snapshot, ElementsAre("old", "typed-before")) << c.label;
    WordList merged("");
    merged.StartFrom(*snapshot);
    merged.AddAllFileNames([&names](const WordList::NameSink& sink) {
      for (const auto& name : names) sink(name);
    });
    live.FinishMerge(merged);
    EXPECT_EQ(live.entries(), c.expected) << c.label;
    live.Add("after-merge");  // no longer recorded, and the list is its own again
    WordList next("");
    live.FinishMerge(next);
    EXPECT_TRUE(live.entries().empty()) << c.label;
  }
}

TEST(WordListFile, ReadsLineEndsEncodingsAndSkipsOnlyBadLines) {
  struct Case {
    std::string bytes;
    Texts entries;
  } cases[] = {
      {"b\r\na\r\n", {"a", "b"}},
      {"b\na\rc", {"a", "b", "c"}},                    // LF, CR, and a last line without end
      {"b\r\rA\n\na\r\n", {"A", "b"}},                 // empty lines give no entry
      {std::string("x\r\ny\0z\r\nw", 9), {"w", "x"}},  // only the line with a NUL goes
      {"\xEF\xBB\xBFsecond\r\nfirst\r\n", {"first", "second"}},  // byte-order mark skipped
      {"a\r\n\xEF\xBB\xBF\xEF\xBB\xBF"
       "b\r\n",
       {"a", "b"}},  // a later line keeps its text
      {"ok\r\n" + std::string(WordList::kMaxTextBytes + 1, 'x'), {"ok"}},
      {"\x93\xfa\x96\x7b\r\n\x95\x5c\r\n", {"日本", "表"}},  // code page 932
      {"\x81\x60\r\n", {"\uFF5E"}},  // the Windows table, not glibc's SHIFT_JIS
      {"a\xfd"
       "b\r\n\x82",
       {"a\xfd"
        "b",
        "\x82"}},  // neither UTF-8 nor code page 932: the bytes as they are
      {"", {}},
  };
  for (const auto& c : cases) {
    WordList list("ja");
    list.AddLines(c.bytes);
    EXPECT_THAT(list.entries(), ElementsAreArray(c.entries)) << c.bytes;
  }
}

TEST(WordListFile, WritesSortedUtf8WithCrLf) {
  WordList list("en");
  for (const char* text : {"zip", "日本", "Alpha", ""}) list.Add(text);
  EXPECT_EQ(list.ToText(), "Alpha\r\nzip\r\n日本\r\n");
  EXPECT_EQ(WordList("en").ToText(), "");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Texts FilesIn(const std::string& folder) {
  Texts names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WordListFile, SaveAndLoadRoundTrip) {
  test::TempTree tree;
  const std::string path = tree.WriteFile("hopp.lib", "old\r\n");
  WordList list("en");
  list.Load(path);
  EXPECT_THAT(list.entries(), ElementsAre("old"));
  list.Add("report 2023");
  list.Add("Grüße");
  list.Save(path);
  EXPECT_EQ(ReadFile(path), "Grüße\r\nold\r\nreport 2023\r\n");
  EXPECT_THAT(FilesIn(tree.root()), ElementsAre("hopp.lib"));

  WordList again("en");
  again.Add("dropped by the load");
  again.Load(path);
  EXPECT_EQ(again.entries(), list.entries());
}

TEST(WordListFile, MissingFileIsAnEmptyList) {
  test::TempTree tree;
  WordList list("en");
  list.Add("kept?");
  EXPECT_NO_THROW(list.Load(tree.Path("hopp.lib")));
  EXPECT_TRUE(list.empty());
}

TEST(WordListFile, UnreadableFileIsReported) {
  test::TempTree tree;
  const std::string folder = tree.MakeDir("hopp.lib");
  WordList list("en");
  try {
    list.Load(folder);
    FAIL() << "a folder was read as a word list";
  } catch (const UserError& error) {
    EXPECT_THAT(error.what(), HasSubstr(folder));
  }
}

// Caps the size of files this process writes, so that a write fails even for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

TEST(WordListFile, FailedSaveLeavesTheOldFile) {
  test::TempTree tree;
  const std::string path = tree.WriteFile("hopp.lib", "old\r\n");
  WordList list("en");
  for (int i = 0; i < 100; ++i) list.Add("entry " + std::to_string(i));
  {
    FileSizeLimit limit(64);
    try {
      list.Save(path);
      FAIL() << "the save claimed success";
    } catch (const UserError& error) {
      EXPECT_THAT(error.what(), HasSubstr(path));
    }
  }
  EXPECT_EQ(ReadFile(path), "old\r\n");
  EXPECT_THAT(FilesIn(tree.root()), ElementsAre("hopp.lib"));

  const std::string folder = tree.MakeDir("taken/hopp.lib");
  EXPECT_THROW(list.Save(folder), UserError);
  EXPECT_THAT(FilesIn(tree.Path("taken")), ElementsAre("hopp.lib"));
  EXPECT_THROW(list.Save(tree.Path("missing/hopp.lib")), UserError);
}

}  // namespace
}  // namespace hopp

namespace hopp {
namespace {

// Whatever bytes a hand-edited or foreign file holds, what is read survives a save and a read,
// and a file that we wrote is read back byte for byte.
TEST(WordListFile, AnyBytesReadBackAsSaved) {
  std::mt19937 random(7);
  const std::string alphabet =
      std::string("ab AB\r\n\0\x81\x60\x95\x5c\xfd\xc3\xa4\xef\xbb\xbf", 19);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    if (round % 3 == 0) std::erase(bytes, '\0');
    WordList first("en");
    first.AddLines(bytes);
    WordList second("en");
    second.AddLines(first.ToText());
    EXPECT_EQ(second.entries(), first.entries()) << ::testing::PrintToString(bytes);
    EXPECT_EQ(second.ToText(), first.ToText()) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace hopp

namespace hopp {
namespace {

// Found by fuzzing: a text that begins with U+FEFF turned into a byte-order mark when it was
// saved first in the file, and came back without it.
TEST(WordListFile, TextBeginningWithAByteOrderMarkIsNotHeld) {
  WordList words("");
  EXPECT_FALSE(words.Add("\xEF\xBB\xBFreport"));
  words.AddLines(
      "\xEF\xBB\xBF\xEF\xBB\xBF"
      "u#");
  WordList again("");
  again.AddLines(words.ToText());
  EXPECT_EQ(again.entries(), words.entries());
}

}  // namespace
}  // namespace hopp
