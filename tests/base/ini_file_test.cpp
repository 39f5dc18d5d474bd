/*
 * Feeds small INI texts to the parser and pins down what lookups return and what the text looks
 * like after a write. Most tests parse a literal, then query it by section and key or compare the
 * whole of Text(), so order, blank lines and line ends count as much as values. Reading and
 * writing are held to one rule: where names repeat, the last one counts, and a write has to land
 * there. The last test runs the same path through real files in a temporary tree.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

TEST(IniFile, ReadsKeysByTheLineRules) {
  // Line ends are mixed on purpose: the lone "\r" after NoEqualsSign must end that line, or Quoted
  // would be swallowed into it and not be found.
  const IniFile ini = IniFile::Parse(
      "Orphan=before any section\r\n"
      "[Form]\r\n"
      "  Search  =  Find it  \t\r\n"
      "; Hidden=commented out\n"
      "NoEqualsSign\r"
      "Quoted=\"a\\b\"\n"
      "Empty=\n"
      "Twice=first\n"
      "TWICE=second\n"
      "Eq=a=b\n"
      "\x01\x02\n");
  struct Case {
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"Search", "Find it"},   // blanks and control characters trimmed on both sides of "="
      {"search", "Find it"},   // any case
      {"Quoted", "\"a\\b\""},  // quotes and backslashes stay
      {"Empty", ""},           // present but empty is not missing
      {"Twice", "second"},     // the later line wins
      {"Eq", "a=b"},           // split at the first "="
      {"NoEqualsSign", std::nullopt},
      {"Hidden", std::nullopt},
      {"; Hidden", std::nullopt},
      {"Orphan", std::nullopt},  // lines before the first section are ignored
  };
  for (const auto& c : cases) EXPECT_EQ(ini.Find("Form", c.key), c.value) << c.key;
}

TEST(IniFile, LaterSectionHidesTheEarlierOneWhole) {
  const IniFile ini = IniFile::Parse(
      "[Form]\nSearch=Find\n[ hidden ]\nGone=1\n[HIDDEN]\nKept=2\n[form]\nLate=yes\n");
  // Equal sections are not merged: the last [form] holds just Late, so Search counts as missing
  // although the first [Form] has it.
  EXPECT_EQ(ini.Find("Form", "Search"), std::nullopt);
  EXPECT_EQ(ini.Find("FORM", "late"), "yes");
  EXPECT_EQ(ini.Find("Hidden", "Gone"), std::nullopt);
  EXPECT_EQ(ini.Find("hidden", "KEPT"), "2");
  EXPECT_FALSE(ini.HasSection("Other"));
}

TEST(IniFile, IntegersFlagsAndFallbacks) {
  // Hexadecimal may fill all 32 bits and wraps to a negative: $FF000005 is 4278190085, less
  // 4294967296 gives -16777211. Decimal does not wrap, so 2147483648 is refused, as is $100000000,
  // which needs a 33rd bit.
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+3", 3},
      {"$1F", 31},
      {"0x1f", 31},
      {"0X10", 16},
      {"-$10", -16},
      {"$FF000005", -16777211},
      {"-16777211", -16777211},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"12abc", std::nullopt},
      {"yes", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << c.text;

  const IniFile ini = IniFile::Parse("[P]\nYes=yes\nTwo=2\nZero=0\nHex=$0\nNum=12x\n");
  EXPECT_TRUE(ini.ReadFlag("P", "Yes", true));
  EXPECT_FALSE(ini.ReadFlag("P", "Yes", false));  // not a number: the default
  EXPECT_TRUE(ini.ReadFlag("P", "Two", false));
  EXPECT_FALSE(ini.ReadFlag("P", "Zero", true));
  EXPECT_FALSE(ini.ReadFlag("P", "Hex", true));
  EXPECT_TRUE(ini.ReadFlag("P", "Missing", true));
  // A number with trailing text is refused whole: "12x" gives the fallback 5, not 12.
  EXPECT_EQ(ini.ReadInteger("P", "Num", 5), 5);
  EXPECT_EQ(ini.ReadString("P", "Missing", "dflt"), "dflt");
}

TEST(IniFile, ListsRunToTheirHighestNumberedKeyWhateverCountSays) {
  // The numbered keys set the length. In [DirList] the highest is 2, so three entries come back,
  // with an empty one for the absent 1; in [Huge] the enormous Count must not size anything. In
  // [Odd] no key is a list index: 00 and +1 are not plain numbers, and 10000 is too high.
  const IniFile ini = IniFile::Parse(
      "[DirList]\nCount=3\n0=/home\n2=/srv\n"
      "[Huge]\nCount=2147483647\n0=a\n"
      "[Short]\nCount=1\n0=a\n1=b\n"
      "[NoCount]\n1=b\n"
      "[Negative]\nCount=-1\n0=a\n"
      "[Odd]\nCount=x\n00=padded\n+1=signed\n10000=stray\nx=y\n");
  using Lines = std::vector<std::string>;
  EXPECT_EQ(ini.ReadList("DirList"), (Lines{"/home", "", "/srv"}));
  EXPECT_EQ(ini.ReadList("Huge"), (Lines{"a"}));
  EXPECT_EQ(ini.ReadList("Short"), (Lines{"a", "b"}));
  EXPECT_EQ(ini.ReadList("NoCount"), (Lines{"", "b"}));
  EXPECT_EQ(ini.ReadList("Negative"), (Lines{"a"}));
  EXPECT_TRUE(ini.ReadList("Odd").empty());
  EXPECT_FALSE(ini.HasListLines("Odd"));
  EXPECT_TRUE(ini.ReadList("Missing").empty());

  IniFile written = ini;
  written.WriteList("Huge", ini.ReadList("Huge"));
  // Writing the list also replaces the false Count; the fallback -1 would show a Count that was
  // lost.
  EXPECT_EQ(IniFile::Parse(written.Text()).ReadInteger("Huge", "Count", -1), 1);
}

TEST(IniFile, WritesInPlaceKeepsTheRestAndAppendsNewKeysToTheirSection) {
  IniFile ini = IniFile::Parse(
      "; my settings\n"
      "[Property]\n"
      "ListUpCount=20\n"
      "Mine=keep me\n"
      "\n"
      "[Location]\n"
      "Width=464\n");
  // The key is matched in any case, but the line is rewritten with the caller's spelling.
  ini.WriteInteger("property", "listupcount", 50);
  // A new key goes after the section's last filled line, so the blank line before [Location] stays
  // a separator.
  ini.WriteString("Property", "DayFormat", "yyyy");
  ini.WriteString("PreView", "SusiePath", "/opt/spi");
  EXPECT_EQ(ini.Text(),
            "; my settings\n"
            "[Property]\n"
            "listupcount=50\n"
            "Mine=keep me\n"
            "DayFormat=yyyy\n"
            "\n"
            "[Location]\n"
            "Width=464\n"
            "[PreView]\n"
            "SusiePath=/opt/spi\n");
}

TEST(IniFile, WritesWhereTheReaderLooks) {
  // Two equal sections and two equal keys: a write must land on the ones that are read back.
  IniFile ini = IniFile::Parse("[A]\r\nK=1\r\n[B]\r\n[a]\r\nK=2\r\nK=3\r\n");
  ini.WriteString("A", "K", "new");
  EXPECT_EQ(ini.Find("A", "K"), "new");
  EXPECT_EQ(ini.Text(), "[A]\r\nK=1\r\n[B]\r\n[a]\r\nK=2\r\nK=new\r\n");
}

TEST(IniFile, ListSectionIsReplacedWholeInItsPlaceAndValuesCannotAddLines) {
  IniFile ini = IniFile::Parse(
      "[DirList]\nCount=3\n0=a\n; inside\n1=b\n2=c\nStale=x\n\n; the other\n[Other]\nO=1\n"
      "[dirlist]\n5=old\n");
  // The second [dirlist] must go, since as the later one it would hide the list just written. Each
  // "\r" or "\n" in a value becomes one blank, hence the two between "two" and "three".
  ini.WriteList("DirList", {"one\n[Property]", "two\r\nthree"});
  EXPECT_EQ(ini.Text(),
            "[DirList]\nCount=2\n0=one [Property]\n1=two  three\n\n; the other\n[Other]\nO=1\n");
  ini.WriteList("DirList", {"again"});  // a second write moves nothing either
  EXPECT_EQ(ini.Text(), "[DirList]\nCount=1\n0=again\n\n; the other\n[Other]\nO=1\n");
  ini.WriteString("Other", "O", "x\nInjected=1");
  EXPECT_EQ(ini.Find("Other", "Injected"), std::nullopt);
  // An empty list still writes its section, with Count=0.
  ini.WriteList("Empty", {});
  EXPECT_EQ(ini.Find("Empty", "Count"), "0");
}

TEST(IniFile, LoadsCp932AndUtf8FilesAndSavesUtf8) {
  test::TempTree tree;
  const std::string legacy = tree.WriteFile("legacy.ini", "[Form]\r\nSearch=\x8C\x9F\x8D\xF5\r\n");
  // The byte order mark must be dropped, or it would stand in front of "[Form]" and spoil the
  // header.
  const std::string modern = tree.WriteFile("modern.ini", "\xEF\xBB\xBF[Form]\nSearch=検索\n");
  EXPECT_EQ(LoadIniFile(legacy, kMaxSettingsFileBytes).Find("Form", "Search"), "検索");
  EXPECT_EQ(LoadIniFile(modern, kMaxSettingsFileBytes).Find("Form", "Search"), "検索");
  // A missing file loads as empty settings instead of throwing.
  EXPECT_FALSE(LoadIniFile(tree.Path("missing.ini"), kMaxSettingsFileBytes).HasSection("Form"));

  IniFile ini = LoadIniFile(legacy, kMaxSettingsFileBytes);
  ini.WriteString("Form", "ReLoad", "再読込");
  SaveIniFile(ini, legacy);
  EXPECT_EQ(LoadIniFile(legacy, kMaxSettingsFileBytes).Text(),
            "[Form]\r\nSearch=検索\r\nReLoad=再読込\r\n");
}

}  // namespace
}  // namespace hopp
