/*
 * Checks how language texts reach the program: the rows that tie a widget or slot to a section and
 * key, the parsed file that supplies the text, and the search that picks a file on disk. Dialog
 * texts are modelled as a map from target to text, seeded from the rows' built-in texts and then
 * changed by applying a language to it; slot texts use a real LanguageSlots object. The
 * shipped-language tests read the data folder of the source tree, while the list tests build their
 * folders in a temporary tree. The tests share no changing state, so they can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "base/file_io.h"
#include "base/text_encoding.h"
#include "options/language_file.h"
#include "options/language_list.h"
#include "options/language_slots.h"
#include "options/language_table.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using testing::ElementsAre;

// Derived from this source file's own path, so the tests read the checkout's data and not an
// installed copy. Where the build hands the compiler a relative path, the result is relative too
// and depends on the working directory.
const std::string kShippedFolder =
    (std::filesystem::path(__FILE__).parent_path() / "../../data/lng").lexically_normal().string();

// The texts of a window, keyed by target, as the widgets would hold them.
using Target = std::tuple<std::string, std::string, TextProperty, int>;
// The index is part of the key because one object can own several texts: ComboBox1 has a ListItem
// row for entry 0, another for entry 2, and so on.
Target TargetOf(const LanguageRow& row) {
  return {std::string(row.owner), std::string(row.object), row.property, row.index};
}

std::map<Target, std::string> BuiltInTexts(std::span<const LanguageRow> rows) {
  std::map<Target, std::string> texts;
  for (const LanguageRow& row : rows) texts[TargetOf(row)] = std::string(row.text);
  return texts;
}

// The getter uses at(), so a row whose target was not seeded throws instead of reading as empty.
// Fill the map with BuiltInTexts of the same rows first.
void Apply(const LanguageFile& language, std::span<const LanguageRow> rows,
           std::map<Target, std::string>& texts) {
  ApplyLanguageRows(
      language, rows, [&](const LanguageRow& row) { return texts.at(TargetOf(row)); },
      [&](const LanguageRow& row, std::string text) { texts[TargetOf(row)] = std::move(text); });
}

// Section and key pairs of a well-formed ini text, in file order, as written (no folding).
std::vector<std::pair<std::string, std::string>> KeysOf(const std::string& text) {
  // A vector of pairs keeps duplicates and file order, which lets the Japanese test compare the
  // order of two files and not just their sets of keys.
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Cuts one character from each end, "[Form]" to "Form", so the line must end at the bracket; a
    // trailing carriage return would leave the bracket in the name.
    if (line.starts_with('['))
      section = line.substr(1, line.size() - 2);
    else if (auto eq = line.find('='); eq != std::string::npos && !line.starts_with(';'))
      keys.emplace_back(section, line.substr(0, eq));
  }
  return keys;
}

TEST(LanguageTable, SlotRowsNameEverySlotWithItsBuiltInText) {
  const LanguageSlots slots;
  std::set<std::string_view> named;
  for (const LanguageRow& row : MainWindowLanguageRows()) {
    if (row.property != TextProperty::Slot) continue;
    const std::string* slot = slots.Find(row.object);
    ASSERT_NE(slot, nullptr) << row.object;
    EXPECT_EQ(*slot, row.text) << row.object;
    EXPECT_EQ(row.key, row.object);
    named.insert(row.object);
  }
  // The loop would also pass with slot rows missing, so the number of distinct names is pinned
  // here. It has to change along with the slot rows.
  EXPECT_EQ(named.size(), 16u);
  // "Search" is a key of the "Form" section but not a slot, so the lookup must give null.
  EXPECT_EQ(slots.Find("Search"), nullptr);
}

TEST(LanguageTable, SectionsComeInReadingOrder) {
  const auto order = [](std::span<const LanguageRow> rows) {
    std::vector<std::string_view> sections;
    for (const LanguageRow& row : rows) {
      // Only a change of section is recorded. A section that comes back later is listed again,
      // which is why "Form" and "Popup" appear twice below.
      if (sections.empty() || sections.back() != row.section) sections.push_back(row.section);
    }
    return sections;
  };
  // The placeholder of the Command Line submenu reads "None" of "Form" amid the menu items.
  EXPECT_THAT(order(MainWindowLanguageRows()),
              ElementsAre("Form", "Popup", "Form", "Popup", "Tab"));
  EXPECT_THAT(order(OptionsDialogLanguageRows()),
              ElementsAre("Property", "Search Directory", "Option", "Timer", "Windows",
                          "Commandline", "Version", "FileList", "PreView"));
}

TEST(LanguageFile, TextIsTheValueEvenWhenEmptyElseTheDefault) {
  // One text covers several rules: section and key match in any case, the last duplicate wins
  // (HitCount gives "b"), the blank after the value is dropped, and quotes and a backslash
  // followed by n stay as plain characters.
  const LanguageFile language =
      LanguageFile::Parse("[form]\nsearch = \"Find\" \\n \nReLoad=\nHitCount=a\nhitcount=b\n");
  EXPECT_EQ(language.Text("Form", "Search", "x"), "\"Find\" \\n");
  EXPECT_EQ(language.Text("Form", "ReLoad", "ReLoad"), "");
  EXPECT_EQ(language.Text("Form", "HitCount", "x"), "b");
  EXPECT_EQ(language.Text("Form", "Path", "Path"), "Path");
  EXPECT_EQ(language.Text("Popup", "Search", "Menu"), "Menu");
}

TEST(LanguageFile, EachLineDecidesItsEncodingAndOverlongTextsFallBack) {
  // Legacy bytes and UTF-8 stand side by side, so decoding the whole text one way would spoil one
  // of them. The Odd line is valid in neither and keeps its raw byte. Long is one byte over the
  // limit and is dropped whole for the default, not cut short.
  const LanguageFile file = LanguageFile::Parse(DecodeLegacyText(
      "[Form]\r\nSearch=\x8C\x9F\x8D\xF5\r\nReLoad=再読込\r\nOdd=caf\xE9\r\nLong=" +
      std::string(LanguageFile::kMaxTextBytes + 1, 'x') + "\r\n"));
  EXPECT_EQ(file.Text("Form", "Search", ""), "検索");
  EXPECT_EQ(file.Text("Form", "ReLoad", ""), "再読込");
  EXPECT_EQ(file.Text("Form", "Odd", ""), "caf\xE9");
  EXPECT_EQ(file.Text("Form", "Long", "built-in"), "built-in");
}

TEST(LanguageFile, SwitchingKeepsCurrentTextsAndRestoresFixedOnes) {
  LanguageSlots slots;
  const LanguageFile first =
      LanguageFile::Parse("[Form]\nFileName=Nom\nHitCount=Trouvés :\nNone=\n");
  ApplyLanguageToSlots(first, slots);
  EXPECT_EQ(slots.FileName, "Nom");
  EXPECT_EQ(slots.HitCount, "Trouvés :");
  EXPECT_EQ(slots.None, "");  // present but empty empties the text

  // The same slots object is used again on purpose: this file names only Path, so the other slots
  // show what a missing key does after an earlier language.
  ApplyLanguageToSlots(LanguageFile::Parse("[Form]\nPath=Chemin\n"), slots);
  EXPECT_EQ(slots.FileName, "Nom");         // "current" default: the earlier language stays
  EXPECT_EQ(slots.HitCount, "Hit Count:");  // "fixed" default: English comes back
  EXPECT_EQ(slots.None, "None");
  EXPECT_EQ(slots.Path, "Chemin");
}

TEST(LanguageFile, DialogRefillsListsFromFixedTextsAndReadsSharedKeysPerTarget) {
  auto texts = BuiltInTexts(OptionsDialogLanguageRows());
  // Stale text for a key the language below does not hold. It must end up as the row's built-in
  // text, here empty, which shows that the current text is not the fallback for this row.
  texts[{"TForm2", "Memo2", TextProperty::MemoLine, 0}] = "left from before";
  Apply(LanguageFile::Parse("[Commandline]\nName=Nom\n[Search Directory]\nDeskTop=Bureau\n"),
        OptionsDialogLanguageRows(), texts);
  // Targets without an index carry -1. A misspelled target throws from at() instead of comparing
  // with an empty text.
  const auto at = [&](const char* owner, const char* object, TextProperty p, int index = -1) {
    return texts.at({owner, object, p, index});
  };
  // One key feeds two targets: Name sets both a column header and a label, as DeskTop below sets a
  // check box and a list entry.
  EXPECT_EQ(at("TExtFrame1", "ListView1", TextProperty::ColumnHeader, 1), "Nom");
  EXPECT_EQ(at("TExtFrame1", "LName", TextProperty::Caption), "Nom");
  EXPECT_EQ(at("TForm2", "CScanDesktop", TextProperty::Caption), "Bureau");
  EXPECT_EQ(at("TForm2", "ComboBox1", TextProperty::ListItem, 0), "Bureau");
  EXPECT_EQ(at("TForm2", "ComboBox1", TextProperty::ListItem, 2), "Windows");
  EXPECT_EQ(at("TForm2", "ComboBox1", TextProperty::ListItem, 7), "Favorites");
  EXPECT_EQ(at("TForm2", "Memo2", TextProperty::MemoLine, 0), "");
  EXPECT_EQ(at("TExtFrame1", "OpenDialog1", TextProperty::Filter),
            "Application|*.exe|All Files|*.*");
}

TEST(ShippedLanguages, EnglishHoldsEveryKeyWithItsBuiltInText) {
  const std::string text =
      *ReadFileIfExists(kShippedFolder + "/English.lng", kMaxLanguageFileBytes);
  const LanguageFile english = LanguageFile::Parse(text);
  std::set<std::pair<std::string, std::string>> known;
  for (auto rows : {MainWindowLanguageRows(), OptionsDialogLanguageRows()}) {
    for (const LanguageRow& row : rows) {
      known.emplace(row.section, row.key);
      // Profile lines and the shared list entry are checked for presence only, since their shipped
      // text may differ from the row's.
      const bool profileLine = row.property == TextProperty::MemoLine;
      // "DeskTop" labels a check box ("Desktop") and a list entry ("DeskTop"): one must match.
      const bool sharedKey = row.property == TextProperty::ListItem && row.key == "DeskTop";
      // The marker tells a missing key from one that is present but empty.
      const auto value = english.Text(row.section, row.key, "<missing>");
      EXPECT_NE(value, "<missing>") << row.section << "/" << row.key;
      // Built-in texts that name another system's folders: the shipped English names this one's.
      static const std::set<std::string_view> kElsewhere = {
          "MyDocuments", "DontSearchWindowsDir", "WindowsDir", "SystemDir",  "ApplicationData",
          "Font",        "DeskTopDir",           "Favorites",  "ResetRecent"};
      const bool namesElsewhere = kElsewhere.count(row.key) > 0;
      if (namesElsewhere) {
        for (const char* elsewhere : {"Windows", "My Documents", "Start Menu"})
          EXPECT_EQ(value.find(elsewhere), std::string::npos) << row.section << "/" << row.key;
      } else if (!profileLine && !sharedKey) {
        EXPECT_EQ(value, row.text) << row.section << "/" << row.key;
      }
    }
  }
  // The reverse check: a key in the file that no row reads fails. This comparison is
  // case-sensitive, so the file must spell keys as the rows do, although lookup ignores case.
  for (const auto& key : KeysOf(text))
    EXPECT_TRUE(known.count(key)) << key.first << "/" << key.second;
}

TEST(ShippedLanguages, JapaneseTranslatesEveryKey) {
  const std::string bytes =
      *ReadFileIfExists(kShippedFolder + "/Japanese.lng", kMaxLanguageFileBytes);
  ASSERT_TRUE(IsValidUtf8(bytes));
  const auto english =
      KeysOf(*ReadFileIfExists(kShippedFolder + "/English.lng", kMaxLanguageFileBytes));
  // Values are not compared here, so a key left in English would pass; only the two samples below
  // look at texts.
  EXPECT_EQ(KeysOf(bytes), english);  // same sections and keys, same order
  const LanguageFile japanese = LanguageFile::Parse(bytes);
  EXPECT_EQ(japanese.Text("Form", "Search", ""), "検索");
  EXPECT_EQ(japanese.Text("Version", "LanguageProfile", ""), "日本語");
}

TEST(LanguageList, ListsLanguageFilesEarlierFoldersFirst) {
  test::TempTree tree;
  tree.WriteFile("user/mine.lng");
  tree.WriteFile("user/English.lng", "[Form]\nSearch=Mine\n");
  tree.WriteFile("user/SHOUT.LNG");
  tree.WriteFile("user/.hidden.lng");
  tree.WriteFile("user/notes.txt");
  tree.MakeDir("user/folder.lng");
  tree.WriteFile("shared/English.lng");
  tree.WriteFile("shared/Japanese.lng");
  // The middle folder does not exist and must be skipped without failing the listing.
  const std::vector<std::string> folders{tree.Path("user"), tree.Path("none"), tree.Path("shared")};
  // Within a folder capitals sort before small letters, so "SHOUT.LNG" precedes "mine.lng".
  // English.lng is listed once, from the earlier folder. The hidden file, the text file and the
  // directory are left out.
  EXPECT_THAT(ListLanguageFiles(folders),
              ElementsAre("English.lng", "SHOUT.LNG", "mine.lng", "Japanese.lng"));
  EXPECT_EQ(FindLanguageFile("English.lng", folders), tree.Path("user/English.lng"));
  EXPECT_EQ(FindLanguageFile("Japanese.lng", folders), tree.Path("shared/Japanese.lng"));
  // "../user/mine.lng" would reach a real file from either existing folder, yet finds nothing:
  // only a plain file name is accepted. "folder.lng" exists but is a directory.
  for (const char* name : {"Default.lng", "", "..", "../user/mine.lng", "folder.lng"}) {
    EXPECT_EQ(FindLanguageFile(name, folders), "") << name;
  }
  EXPECT_THAT(
      LanguageFolders("/home/ann/.config/hopp", "/opt/hopp/bin"),
      ElementsAre("/home/ann/.config/hopp", "/opt/hopp/share/hopp/lng", "/opt/hopp/bin/lng"));
}

TEST(LanguageList, StartFollowsTheChoiceThenDefaultThenTheLocale) {
  test::TempTree tree;
  tree.WriteFile("shared/English.lng");
  tree.WriteFile("shared/Japanese.lng");
  tree.WriteFile("shared/mine.lng");
  const std::vector<std::string> shipped{tree.Path("user"), tree.Path("shared")};
  const std::vector<std::string> ja{"ja_JP.UTF-8", "ja_JP", "ja"};
  // The locale counts only when chosen is false. Its language part must be exactly "ja", ended by
  // the end of the text, "_" or "@", so "jam_XX" gets English, as do "C" and an empty list.
  struct Case {
    std::string langFile;
    bool chosen;
    std::vector<std::string> locales;
    std::string expected;  // relative to the tree, "" for none
  } cases[] = {
      {"Default.lng", false, ja, "shared/Japanese.lng"},
      {"Default.lng", false, {"ja"}, "shared/Japanese.lng"},
      {"Default.lng", false, {"ja@x"}, "shared/Japanese.lng"},
      {"Default.lng", false, {"jam_XX"}, "shared/English.lng"},
      {"Default.lng", false, {"de_DE.UTF-8", "ja"}, "shared/English.lng"},  // the first decides
      {"Default.lng", false, {"C"}, "shared/English.lng"},
      {"Default.lng", false, {}, "shared/English.lng"},
      {"mine.lng", true, ja, "shared/mine.lng"},
      {"gone.lng", true, ja, ""},     // a chosen file that is gone: built-in texts, no guess
      {"Default.lng", true, ja, ""},  // chosen by name, found nowhere
  };
  for (const Case& c : cases) {
    const std::string path = StartLanguageFile(c.langFile, c.chosen, shipped, c.locales);
    // An empty expectation is compared as it is, because passing it through tree.Path would not
    // mean "no file".
    EXPECT_EQ(path, c.expected.empty() ? "" : tree.Path(c.expected))
        << c.langFile << " " << c.chosen << " " << (c.locales.empty() ? "" : c.locales[0]);
  }
  // A real Default.lng beats the locale even when nobody chose it: the same call gave Japanese.lng
  // before this file was written.
  tree.WriteFile("user/Default.lng");
  EXPECT_EQ(StartLanguageFile("Default.lng", false, shipped, ja), tree.Path("user/Default.lng"));
  EXPECT_EQ(StartLanguageFile("Default.lng", false, {tree.Path("none")}, ja), "");
}

TEST(LanguageList, ShippedFilesAreFoundAndLoad) {
  // The list is exact, so a newly shipped language must be added here.
  EXPECT_THAT(ListLanguageFiles({kShippedFolder}), ElementsAre("English.lng", "Japanese.lng"));
  test::TempTree tree;
  EXPECT_FALSE(LanguageFile::Load(tree.Path("Default.lng")).has_value());
  // Load decodes legacy bytes itself, whereas the Parse test above had to call DecodeLegacyText
  // first.
  const auto legacy =
      LanguageFile::Load(tree.WriteFile("old.lng", "[Form]\r\nSearch=\x8C\x9F\x8D\xF5\r\n"));
  ASSERT_TRUE(legacy.has_value());
  EXPECT_EQ(legacy->Text("Form", "Search", ""), "検索");
}

}  // namespace
}  // namespace hopp
