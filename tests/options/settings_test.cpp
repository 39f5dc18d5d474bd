/*
 * Drives LoadSettings and SaveSettings against a real hoppKt.ini in a temporary tree. Most tests
 * write a text, load it, change the Settings and compare the bytes that a save leaves. Loading and
 * saving use the same path, so a save after a load updates the loaded file in place; the tests on
 * kept lines, section order and encodings rest on that. Others cover defaults, damaged values,
 * refused lines and saves that must fail without harming the old file.
 */
#include "options/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/ini_file.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class SettingsFile : public testing::Test {
 protected:
  // Overwrites the file at path_, so a later Saved() merges into this text.
  Settings Load(const std::string& text) { return LoadAt(tree_.WriteFile("hoppKt.ini", text)); }
  Settings LoadAt(const std::string& path) {
    // Emptied before each load, so that a test sees the refusals of its last load only.
    refused_.clear();
    return LoadSettings(path, refused_);
  }
  // Returns the whole file as the save left it. The dereference relies on the save having made the
  // file; a failed save throws before it is reached.
  std::string Saved(const Settings& s) {
    SaveSettings(s, path_);
    return *ReadFileIfExists(path_, kMaxSettingsFileBytes);
  }

  test::TempTree tree_;
  // Initialised from tree_, so it must stay declared after it.
  std::string path_ = tree_.Path("hoppKt.ini");
  std::vector<std::string> refused_;
};

// Every value away from its default, each key its own.
Settings NonDefaultSettings() {
  // A new setting needs a value here too. Left at its default, it would pass the round trip even
  // if it were never saved, and EveryKeyWrittenIsReadBack would fail, as taking its key out would
  // change nothing.
  Settings s;
  s.ListUpCount = -5;  // not range-checked
  s.ScanOnlyFolder = true;
  s.ScanMyDocument = s.ScanDeskTop = s.IgnoreSystem = false;
  s.DayFormat = "yyyy-mm-dd";
  s.SearchText = "報告書 2023";
  s.CheckSleep = s.CheckMemory = false;
  s.CheckSleepTime = 0;
  s.CheckMemoryTime = 1;
  s.ResetRecent = true;
  s.ResetRecentCount = 5;
  s.CpuUsage = 100;
  s.RecentShowCount = 3;
  s.LangFile = "Japanese.lng";
  s.LangFileStored = true;
  s.UseReverseDirectory = s.StayOnTop = s.WatchChanges = false;
  s.DontHide = s.StayOnTopWithoutTray = true;
  s.PreViewPos = 7;
  s.Width = 800;
  s.Height = 600;
  s.Left = -20;
  s.Top = 1500;
  // A load sets these flags itself when it finds the values, so they must be true here for the
  // loaded settings to compare equal.
  s.SizeStored = s.PositionStored = true;
  // The same numbers as ShownColumnWidths below: a save writes the shown widths under the
  // ListViewColumns keys, and a load puts them here. Different numbers would break the round trip.
  s.ListViewColumns = {10, 20, 30, 40, 50, 60};
  s.ListViewColumnsStored.fill(true);
  s.ShownColumnWidths = {10, 20, 30, 40, 50, 60};
  s.BackColor = 0x00336699;
  s.AutoBackColor = s.PreViewVisible = false;
  s.SusiePath = "/opt/spi";
  s.PreViewWidth = 321;
  // The empty entry in the middle must come back in its place, not be skipped.
  s.DirList = {"/a", "", "-/a/b"};
  s.CommadLine = {"*.txt|Edit|/usr/bin/gedit|#file|Ctrl+E"};
  s.DayFormatList = {"c"};
  s.UseListNames = {"FileName", "Date"};
  return s;
}

TEST_F(SettingsFile, NoFileGivesTheBuiltInDefaults) {
  const Settings s = LoadAt(tree_.Path("none/hoppKt.ini"));
  // Neither the file nor its folder exists, and that is no error. The lines below pin the values
  // themselves, since this comparison alone would follow a changed default without notice.
  EXPECT_EQ(s, Settings());
  EXPECT_TRUE(s.ScanMyDocument && s.ScanDeskTop && s.IgnoreSystem && s.StayOnTop && s.WatchChanges);
  EXPECT_FALSE(s.StayOnTopWithoutTray);  // a window that never hides covers nothing unasked
  EXPECT_TRUE(s.CheckSleep && s.CheckMemory);
  EXPECT_EQ(s.ListUpCount, 20);
  EXPECT_EQ(s.Left, 0);
  EXPECT_EQ(s.Top, 0);
  // 0xFF000005 read as a signed 32-bit number, which is system colour 5.
  EXPECT_EQ(s.BackColor, -16777211);
  EXPECT_THAT(s.UseListNames, ElementsAre("Path", "Size", "Kind", "Date"));
  EXPECT_TRUE(s.DirList.empty() && s.DayFormatList.empty());
}

TEST_F(SettingsFile, FreshSaveWritesEveryKeyInOrder) {
  Settings s;
  // The list of a new Settings is empty, so the three formats go in and appear below as Count=3.
  FillEmptyDayFormatList(s,
                         {"yyyy/mm/dd hh:mm:ss", "yyyy/mm/dd AM/PM hh:mm:ss", "yy/mm/dd hh:mm:ss"});
  // Two columns shown, so only ListViewColumns0 and 1 are written.
  s.ShownColumnWidths = {200, 90};
  s.DirList = {"/home/ann", "-/home/ann/tmp"};
  SaveSettings(s, tree_.Path("new/folder/hoppKt.ini"));  // the data folder is created
  // The exact text pins the order of sections and keys as well as the values. LangFile is absent
  // because no language has been chosen.
  EXPECT_EQ(*ReadFileIfExists(tree_.Path("new/folder/hoppKt.ini"), kMaxSettingsFileBytes),
            "[Property]\r\nListUpCount=20\r\nScanOnlyFolder=0\r\nScanMyDocument=1\r\n"
            "ScanDeskTop=1\r\nIgnoreSystem=1\r\nDayFormat=c\r\nSearchText=\r\nCheckSleep=1\r\n"
            "CheckMemory=1\r\nCheckSleepTime=20\r\nCheckMemoryTime=30\r\nResetRecent=0\r\n"
            "ResetRecentCount=30\r\nCpuUsage=70\r\nRecentShowCount=10\r\n"
            "UseReverseDirectory=1\r\nWatchChanges=1\r\nStayOnTop=1\r\nStayOnTopWithoutTray=0\r\n"
            "DontHide=0\r\n"
            "PreViewPos=0\r\n"
            "[Location]\r\nListViewColumns0=200\r\nListViewColumns1=90\r\nWidth=464\r\n"
            "Height=236\r\n"  // no position known yet: none stored
            "[DirList]\r\nCount=2\r\n0=/home/ann\r\n1=-/home/ann/tmp\r\n"
            "[CommadLine]\r\nCount=0\r\n"
            "[DayFormatList]\r\nCount=3\r\n0=yyyy/mm/dd hh:mm:ss\r\n"
            "1=yyyy/mm/dd AM/PM hh:mm:ss\r\n2=yy/mm/dd hh:mm:ss\r\n"
            "[UseListNames]\r\nCount=4\r\n0=Path\r\n1=Size\r\n2=Kind\r\n3=Date\r\n"
            "[PreView]\r\nBackColor=-16777211\r\nAutoBackColor=1\r\nSusiePath=\r\nVisible=1\r\n"
            "Width=150\r\n");
}

TEST_F(SettingsFile, EveryValueSurvivesARoundTrip) {
  const Settings s = NonDefaultSettings();
  SaveSettings(s, path_);
  Settings loaded = LoadAt(path_);
  loaded.ShownColumnWidths = s.ShownColumnWidths;  // written only, never read
  EXPECT_EQ(loaded, s);
}

struct FileLine {
  std::string section;
  std::string text;
};

// The lines of a text that IniFile wrote (CR LF after each), with the section each is in.
std::vector<FileLine> LinesOf(const std::string& text) {
  std::vector<FileLine> lines;
  std::string section;
  for (size_t from = 0; from < text.size();) {
    // Relies on CR LF after the last line too. Without it, end would be npos, end + 2 would wrap
    // round to 1, and the loop would start over near the top of the text.
    const size_t end = text.find("\r\n", from);
    const std::string line = text.substr(from, end - from);
    // For "[DirList]", 9 characters long, this takes 7 from index 1: DirList. The heading line
    // itself is then stored under its own section.
    if (line.starts_with("[")) section = line.substr(1, line.size() - 2);
    lines.push_back({section, line});
    from = end + 2;
  }
  return lines;
}

// Each key a save writes is one a load reads: taking any one of them (a list as a whole) out of
// the file changes the settings read from it.
TEST_F(SettingsFile, EveryKeyWrittenIsReadBack) {
  IniFile written;
  WriteSettingsInto(NonDefaultSettings(), written);
  const std::vector<FileLine> lines = LinesOf(written.Text());
  std::set<std::string> lists;
  for (const FileLine& line : lines) {
    // Only list sections have a "Count" line. They are taken out whole, because a list with lines
    // reads the same without its count, and the test would wrongly report that key as unread.
    if (line.text.starts_with("Count=")) lists.insert(line.section);
  }
  // A key is its section and the text before "="; a list is its section alone.
  const auto keyOf = [&](const FileLine& line) {
    if (lists.contains(line.section)) return "[" + line.section + "]";
    // The section is part of the key because names repeat: Width stands in both [Location] and
    // [PreView].
    return "[" + line.section + "] " + line.text.substr(0, line.text.find('='));
  };
  std::set<std::string> keys;
  for (const FileLine& line : lines) {
    if (!line.text.starts_with("[")) keys.insert(keyOf(line));
  }
  // Guards the loop below, which would pass without checking anything if the keys were split
  // wrongly or not found.
  EXPECT_TRUE(keys.contains("[PreView] Width") && keys.contains("[DirList]"));
  std::vector<std::string> refused;
  const Settings full = SettingsFromIni(written, refused);
  for (const std::string& key : keys) {
    std::string without;
    for (const FileLine& line : lines) {
      // Headings stay, so that only the key itself is missing from the text.
      if (line.text.starts_with("[") || keyOf(line) != key) without += line.text + "\r\n";
    }
    // Without "[Location] Width", for example, Width falls back from 800 to 464 and the settings
    // differ. A key that no load reads would leave them equal.
    EXPECT_NE(SettingsFromIni(IniFile::Parse(without), refused), full) << key;
  }
}

// An unchosen language is never written, so that each start follows the locale until the user
// picks one; a chosen one is written and read back as chosen.
TEST_F(SettingsFile, LangFileIsWrittenOnlyWhenChosen) {
  Settings s = Load("[Property]\r\nListUpCount=5\r\n");
  EXPECT_FALSE(s.LangFileStored);
  EXPECT_EQ(s.LangFile, "Default.lng");
  EXPECT_THAT(Saved(s), Not(HasSubstr("LangFile")));
  s.LangFile = "Japanese.lng";
  s.LangFileStored = true;
  EXPECT_THAT(Saved(s), HasSubstr("LangFile=Japanese.lng\r\n"));
  const Settings loaded = LoadAt(path_);
  EXPECT_TRUE(loaded.LangFileStored);
  EXPECT_EQ(loaded.LangFile, "Japanese.lng");
  EXPECT_TRUE(Load("[Property]\r\nLangFile=\r\n").LangFileStored);  // an empty choice stays
}

// The numbered keys make the list; "Count" only tells an empty list from a missing one.
TEST_F(SettingsFile, UseListNamesReadWhenItHasLinesOrAUsableCount) {
  // The list expected when the section has neither lines nor a count of 0 or more. A negative
  // count alone is as good as none, while "Count=0" is a list left empty on purpose.
  const std::vector<std::string> builtIn{"Path", "Size", "Kind", "Date"};
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"[UseListNames]\nCount=0\n", {}},
      {"", builtIn},
      {"[UseListNames]\n", builtIn},
      {"[UseListNames]\nCount=-1\n", builtIn},
      {"[UseListNames]\nCount=0\n0=Path\n", {"Path"}},
      {"[UseListNames]\nCount=-1\n0=Date\n", {"Date"}},
      {"[UseListNames]\nCount=many\n0=Date\n", {"Date"}},
      {"[UseListNames]\n0=Date\n", {"Date"}},
      {"[UseListNames]\nCount=2\n0=Date\n", {"Date"}},
  };
  // These texts end their lines with a bare LF, which a load accepts as well as the CR LF that a
  // save writes.
  for (const auto& c : cases) EXPECT_EQ(Load(c.text).UseListNames, c.names) << c.text;

  Settings onlyName;
  // The file still holds "0=Date" from the last case. The save must drop that line and write
  // "Count=0", or the next load would return Date or the four built-in names.
  onlyName.UseListNames.clear();
  SaveSettings(onlyName, path_);
  EXPECT_TRUE(LoadAt(path_).UseListNames.empty());
}

TEST_F(SettingsFile, ListsKeepMissingLinesAndValuesAreTakenAsTheyStand) {
  const Settings s = Load(
      "[DirList]\nCount=3\n0=/home/ann\n2=/srv\n"
      "[Property]\nListUpCount=-3\nCheckSleepTime=-1\nScanOnlyFolder=2\nStayOnTop=yes\n"
      "IgnoreSystem=yes\nCpuUsage=250\n"
      "[PreView]\nWidth=20\nBackColor=$FF000005\n"
      "[Location]\nLeft=-3000\nWidth=abc\n");
  EXPECT_THAT(s.DirList, ElementsAre("/home/ann", "", "/srv"));
  EXPECT_EQ(s.ListUpCount, -3);
  EXPECT_EQ(s.CheckSleepTime, -1);
  // Kept although it is above 100: a load does not limit this value, unlike PreViewWidth below.
  EXPECT_EQ(s.CpuUsage, 250);
  EXPECT_TRUE(s.ScanOnlyFolder);  // "2" is true
  EXPECT_TRUE(s.StayOnTop);       // "yes" is not a number: the default (true)
  EXPECT_TRUE(s.IgnoreSystem);
  EXPECT_EQ(s.PreViewWidth, 150);  // raised to the minimum
  // The "$" marks a hexadecimal number. $FF000005 gives the same signed value, -16777211, as the
  // decimal form that a save writes.
  EXPECT_EQ(s.BackColor, kSystemColourWindow);
  EXPECT_TRUE(IsSystemColour(s.BackColor));
  EXPECT_EQ(SystemColourIndex(s.BackColor), 5);
  EXPECT_EQ(s.Left, -3000);
  EXPECT_EQ(s.Width, 464);
  // Not a stored size nor position: a value that is not a number, and a missing Top.
  EXPECT_FALSE(s.SizeStored);
  EXPECT_FALSE(s.PositionStored);
  EXPECT_FALSE(s.ListViewColumnsStored[0]);
}

TEST_F(SettingsFile, OnlyExistingColumnsAreWrittenAndTheRestOfTheFileIsKept) {
  Settings s = Load(
      "; written by hand\r\n[Location]\r\nListViewColumns0=11\r\nListViewColumns1=12\r\n"
      "ListViewColumns2=13\r\nListViewColumns3=14\r\nListViewColumns4=15\r\n"
      "ListViewColumns5=16\r\nMine=kept\r\n[Plugin]\r\nOwn=1\r\n"
      "[DirList]\r\nCount=3\r\n0=a\r\n1=b\r\n2=c\r\n");
  EXPECT_EQ(s.ListViewColumns, (std::array<int32_t, 6>{11, 12, 13, 14, 15, 16}));
  // Three of the six stored columns are shown. Widths 0 to 2 are replaced where they stand, and 3
  // to 5 keep 14, 15 and 16 from the file.
  s.ShownColumnWidths = {101, 102, 103};
  s.DirList = {"z"};
  const std::string text = Saved(s);
  // Keys that the section lacked, such as Width, go in at its end, after the unknown "Mine" line.
  EXPECT_THAT(text, HasSubstr("; written by hand\r\n[Location]\r\nListViewColumns0=101\r\n"
                              "ListViewColumns1=102\r\nListViewColumns2=103\r\n"
                              "ListViewColumns3=14\r\nListViewColumns4=15\r\n"
                              "ListViewColumns5=16\r\nMine=kept\r\nWidth=464\r\n"));
  // The list shrinks from three lines to one. "1=b" and "2=c" must go, as a load takes numbered
  // lines whatever the count says, and they would come back.
  EXPECT_THAT(text, HasSubstr("[Plugin]\r\nOwn=1\r\n[DirList]\r\nCount=1\r\n0=z\r\n[Property]"));
}

// Sections already in the file stay where they are, in a file of its own order too; only
// the missing ones are added, at the end.
TEST_F(SettingsFile, ASaveMovesNoSection) {
  Settings s;
  s.DirList = {"/home/ann"};
  const std::string first = Saved(s);
  // Saving the same settings onto their own output must not change a byte.
  EXPECT_EQ(Saved(s), first);

  Settings hand = Load(
      "[PreView]\r\nWidth=200\r\n\r\n; the folders\r\n[DirList]\r\nCount=1\r\n0=/a\r\n\r\n"
      "; mine\r\n[Property]\r\nListUpCount=30\r\n");
  hand.DirList = {"/a", "/b"};
  const std::string text = Saved(hand);
  EXPECT_EQ(Saved(hand), text);
  const auto at = [&text](const char* line) { return text.find(line); };
  EXPECT_EQ(at("[PreView]"), 0u) << text;
  // The added "1=/b" goes right after the last list line, so the blank line and the comment stay
  // in front of [Property].
  EXPECT_THAT(text, HasSubstr("[DirList]\r\nCount=2\r\n0=/a\r\n1=/b\r\n\r\n; mine\r\n[Property]"));
  EXPECT_LT(at("[PreView]"), at("[DirList]"));
  EXPECT_LT(at("[Property]"), at("[Location]"));  // new: after the sections of the file
  EXPECT_LT(at("[Location]"), at("[CommadLine]"));
}

// A position nobody knew (a Wayland session) is not invented as 0,0; a known one is kept.
TEST_F(SettingsFile, OnlyAKnownPositionIsWritten) {
  Settings unknown = Load("[Location]\r\nWidth=500\r\nHeight=300\r\n");
  // The line break in the pattern ties the match to the start of a line, so a longer key that ends
  // in the same word cannot match.
  EXPECT_THAT(Saved(unknown), AllOf(Not(HasSubstr("\nLeft=")), Not(HasSubstr("\nTop="))));
  Settings known = Load("[Location]\r\nLeft=40\r\nTop=-7\r\n");
  EXPECT_THAT(Saved(known), AllOf(HasSubstr("\nLeft=40\r\n"), HasSubstr("\nTop=-7\r\n")));
}

TEST_F(SettingsFile, ReadsLegacyCodePage) {
  // SearchText "日本語" and a folder "/データ" in CP932, as a Windows copy wrote them.
  const Settings s = Load(
      "[Property]\r\nSearchText=\x93\xFA\x96\x7B\x8C\xEA\r\n"
      "[DirList]\r\nCount=1\r\n0=/\x83\x66\x81\x5B\x83\x5E\r\n");
  EXPECT_EQ(s.SearchText, "日本語");
  EXPECT_THAT(s.DirList, ElementsAre("/データ"));
  // The save writes UTF-8, so such a file is converted the first time it is saved.
  EXPECT_THAT(Saved(s), HasSubstr("SearchText=日本語\r\n"));
}

// One line that is neither UTF-8 nor CP932 used to turn the whole file into CP932 mojibake.
TEST_F(SettingsFile, EveryLineKeepsItsBytesThroughLoadAndSave) {
  // The byte E9 is "é" in Latin-1 but not valid UTF-8 where it stands here. It shares the file
  // with proper UTF-8 lines, so the encoding has to be settled line by line.
  const std::string file =
      "; \xE9t\xE9 by hand\r\n"
      "[Property]\r\nSearchText=日本語\r\n"
      "[DirList]\r\nCount=3\r\n0=/home/u/Café\r\n1=/home/u/caf\xE9\r\n2=-/home/u/Café/tmp\r\n";
  const Settings s = Load(file);
  EXPECT_EQ(s.SearchText, "日本語");
  EXPECT_THAT(s.DirList, ElementsAre("/home/u/Café", "/home/u/caf\xE9", "-/home/u/Café/tmp"));
  const std::string saved = Saved(s);
  EXPECT_TRUE(saved.starts_with("; \xE9t\xE9 by hand\r\n[Property]\r\n")) << saved;
  EXPECT_THAT(saved, HasSubstr("SearchText=日本語\r\n"));
  EXPECT_THAT(saved, HasSubstr("[DirList]\r\nCount=3\r\n0=/home/u/Café\r\n1=/home/u/caf\xE9\r\n"
                               "2=-/home/u/Café/tmp\r\n"));
  // Loads the saved file and saves it again, to show that the odd byte survives a second pass too.
  EXPECT_THAT(Saved(LoadAt(path_)), HasSubstr("1=/home/u/caf\xE9\r\n"));  // and stays so
}

TEST_F(SettingsFile, DirListLineWithNulIsRefusedByName) {
  static constexpr char kText[] = "[DirList]\nCount=3\n0=/home/u\n1=/home/u\0/x\n2=-/srv\n";
  // The length is passed because the text holds a NUL, at which a plain C string would end. The -1
  // leaves out the terminator.
  const Settings s = Load(std::string(kText, sizeof kText - 1));
  EXPECT_THAT(s.DirList, ElementsAre("/home/u", "-/srv"));
  ASSERT_EQ(refused_.size(), 1u);
  // The message shows the NUL as a backslash and a zero, so that the line can be read in full.
  EXPECT_THAT(refused_[0], HasSubstr("\"1=/home/u\\0/x\""));
  EXPECT_THAT(refused_[0], HasSubstr("DirList"));
  EXPECT_THAT(refused_[0], HasSubstr(path_));
}

// A damaged "Count" used to be written back as that many lines, or to erase the list.
TEST_F(SettingsFile, ListsAreSavedWithTheLinesTheyHoldWhateverCountSaid) {
  // Three kinds of bad count: far too large, missing and negative. The numbered lines decide in
  // each case.
  const Settings s = Load(
      "[DirList]\r\nCount=2147483647\r\n0=/a\r\n"
      "[CommadLine]\r\n0=txt|gedit #file\r\n"
      "[DayFormatList]\r\nCount=-5\r\n0=yyyy\r\n1=hh:nn\r\n");
  EXPECT_THAT(s.DirList, ElementsAre("/a"));
  EXPECT_THAT(s.CommadLine, ElementsAre("txt|gedit #file"));
  EXPECT_THAT(s.DayFormatList, ElementsAre("yyyy", "hh:nn"));
  const std::string saved = Saved(s);
  EXPECT_THAT(saved, HasSubstr("[DirList]\r\nCount=1\r\n0=/a\r\n[CommadLine]\r\nCount=1\r\n"));
  EXPECT_THAT(saved, HasSubstr("[DayFormatList]\r\nCount=2\r\n0=yyyy\r\n1=hh:nn\r\n"));
  // Padding out to the count of 2147483647 would go far beyond this size.
  EXPECT_LT(saved.size(), 1000u);
}

TEST_F(SettingsFile, OversizedFileIsRefusedUnreadAndAnOverlongDayFormatIsTheDefault) {
  const std::string longest(kMaxDayFormatBytes, 'y');
  EXPECT_EQ(Load("[Property]\nDayFormat=" + longest + "\n").DayFormat, longest);
  // One byte over the limit replaces the whole format with "c"; it is not cut to fit.
  EXPECT_EQ(Load("[Property]\nDayFormat=" + longest + "y\n").DayFormat, "c");
  // All semicolons, so the text is one long comment, and its size is the only thing left to
  // refuse.
  tree_.WriteFile("hoppKt.ini", std::string(kMaxSettingsFileBytes + 1, ';'));
  EXPECT_THAT([&] { LoadAt(path_); }, testing::ThrowsMessage<UserError>(HasSubstr("larger than")));
}

TEST_F(SettingsFile, FailedSaveKeepsTheOldFileAndNamesIt) {
  const std::string before = "[Property]\r\nListUpCount=7\r\n";
  tree_.WriteFile("hoppKt.ini", before);
  chmod(path_.c_str(), 0444);
  Settings s;
  s.ListUpCount = 99;
  EXPECT_THAT([&] { SaveSettings(s, path_); },
              testing::ThrowsMessage<UserError>(HasSubstr("\"" + path_ + "\"")));
  // The old bytes must all be there, so a save may not empty the file before it knows that it can
  // write.
  EXPECT_EQ(ReadFileIfExists(path_, kMaxSettingsFileBytes), before);

  tree_.WriteFile("file", "");
  // "file" is a regular file, so the data folder for this path cannot be created.
  const std::string underFile = tree_.Path("file/hoppKt.ini");
  EXPECT_THAT([&] { SaveSettings(s, underFile); },
              testing::ThrowsMessage<UserError>(HasSubstr("\"" + underFile + "\"")));
}

TEST_F(SettingsFile, AFailedSaveSaysThatTheFileCouldNotBeWrittenAndWhy) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* why;
  } cases[] = {
      {"a folder in its place", [&] { tree_.MakeDir("hoppKt.ini"); }, "not a regular file"},
      {"a FIFO in its place", [&] { mkfifo(path_.c_str(), 0600); }, "not a regular file"},
      {"read-only",
       [&] {
         tree_.WriteFile("hoppKt.ini", "");
         chmod(path_.c_str(), 0444);
       },
       "read-only"},
  };
  for (const Case& c : cases) {
    // The case before may have left a folder, a FIFO or a read-only file here, and the next one
    // needs the path free. The FIFO case also shows that a save checks the kind of file first, as
    // simply opening one could wait forever for the other end.
    std::filesystem::remove_all(path_);
    c.prepare();
    // A save merges into the existing file and so has to look at it first. The user asked to save,
    // though, so the message must speak of writing and not of reading.
    EXPECT_THAT(
        [&] { SaveSettings(Settings{}, path_); },
        testing::ThrowsMessage<UserError>(AllOf(HasSubstr("\"" + path_ + "\" could not be written"),
                                                HasSubstr(c.why), Not(HasSubstr("read the file")))))
        << c.what;
  }
}

TEST_F(SettingsFile, UnreadableFileIsAnError) {
  // A folder at the path is not taken for a missing file, which would quietly give the defaults.
  tree_.MakeDir("hoppKt.ini");
  EXPECT_THROW(LoadAt(path_), UserError);
}

}  // namespace
}  // namespace hopp
