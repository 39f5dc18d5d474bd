/*
 * Runs ChangesBetween over a table of edits, one row per kind of change a user can make. Each row
 * edits its own copy of one starting Settings, and the two flags that come back must match the
 * row's. The folder list and the scan options raise scanTargets, the live index raises
 * watchChanges, and the last rows must raise neither.
 */
#include "options/settings_changes.h"

#include <gtest/gtest.h>

#include <functional>

namespace hopp {
namespace {

TEST(SettingsChanges, EachEditReachesThePartsThatFollowIt) {
  struct Case {
    const char* edit;
    std::function<void(Settings&)> apply;
    // Written as {scanTargets, watchChanges}; an empty {} means that both stay false.
    SettingsChanges changes;
  } cases[] = {
      {"nothing", [](Settings&) {}, {}},
      {"a folder added", [](Settings& s) { s.DirList.push_back("/srv/media"); }, {true, false}},
      {"a folder left out",
       [](Settings& s) { s.DirList.push_back("-/home/ann/docs/tmp"); },
       {true, false}},
      {"a folder removed", [](Settings& s) { s.DirList.pop_back(); }, {true, false}},
      {"the folders in another order",
       [](Settings& s) { std::swap(s.DirList[0], s.DirList[1]); },
       {true, false}},
      {"folders only", [](Settings& s) { s.ScanOnlyFolder = true; }, {true, false}},
      {"without Documents", [](Settings& s) { s.ScanMyDocument = false; }, {true, false}},
      {"without the Desktop", [](Settings& s) { s.ScanDeskTop = false; }, {true, false}},
      {"with the system folders", [](Settings& s) { s.IgnoreSystem = false; }, {true, false}},
      {"the live index off", [](Settings& s) { s.WatchChanges = false; }, {false, true}},
      {"a folder and the live index",
       [](Settings& s) {
         // Both settings change in one edit, so neither flag may hide the other.
         s.DirList.clear();
         s.WatchChanges = false;
       },
       {true, true}},
      // Read again by their parts, or by the next rebuild without making the index old.
      {"recent documents after a rebuild",
       [](Settings& s) {
         s.ResetRecent = true;
         s.ResetRecentCount = 5;
       },
       {}},
      {"rows per page", [](Settings& s) { s.ListUpCount = 50; }, {}},
      {"the preview on the left", [](Settings& s) { s.PreViewPos = 1; }, {}},
      {"a command row", [](Settings& s) { s.CommadLine.push_back("*.txt|Edit|/bin/ed||"); }, {}},
      {"another language", [](Settings& s) { s.LangFile = "Japanese.lng"; }, {}},
      {"the timer", [](Settings& s) { s.CheckMemory = false; }, {}},
  };
  Settings before;
  // Two folders, because the reordering row swaps entries 0 and 1.
  before.DirList = {"/home/ann/docs", "/home/ann/music"};
  for (const Case& c : cases) {
    // A fresh copy for each row, so that no edit carries over into the next.
    Settings after = before;
    c.apply(after);
    const SettingsChanges changes = ChangesBetween(before, after);
    EXPECT_EQ(changes.scanTargets, c.changes.scanTargets) << c.edit;
    EXPECT_EQ(changes.watchChanges, c.changes.watchChanges) << c.edit;
  }
}

}  // namespace
}  // namespace hopp
