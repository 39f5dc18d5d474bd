#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hopp {

// A colour as stored: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
constexpr int32_t kSystemColourWindow = static_cast<int32_t>(0xFF000005u);
constexpr bool IsSystemColour(int32_t colour) {
  return (static_cast<uint32_t>(colour) & 0xFF000000u) == 0xFF000000u;
}
constexpr int SystemColourIndex(int32_t colour) {
  return static_cast<int>(colour & 0xFF);
}

constexpr int kMinPreviewWidth = 150;
// A longer DayFormat is formatted for every row shown: it is taken as damage (the default).
constexpr size_t kMaxDayFormatBytes = 256;

// Every value of "hoppKt.ini", named by its key, with the built-in defaults. The main window
// reads its state from here after LoadSettings and puts it back before SaveSettings.
struct Settings {
  // [Property]
  int32_t ListUpCount = 20;
  bool ScanOnlyFolder = false;
  bool ScanMyDocument = true;
  bool ScanDeskTop = true;
  bool IgnoreSystem = true;
  bool WatchChanges = true;  // the index follows changes on disk as they happen
  std::string DayFormat = "c";
  std::string SearchText;
  bool CheckSleep = true;
  bool CheckMemory = true;
  int32_t CheckSleepTime = 20;
  int32_t CheckMemoryTime = 30;
  bool ResetRecent = false;
  int32_t ResetRecentCount = 30;
  int32_t CpuUsage = 70;
  int32_t RecentShowCount = 10;
  std::string LangFile = "Default.lng";
  // Whether the user chose LangFile (the file held it, or a switch set it). Only a chosen one is
  // written: without one, each start follows "Default.lng" or else the user's locale.
  bool LangFileStored = false;
  bool UseReverseDirectory = true;
  bool StayOnTop = true;  // while a notification area exists
  // "Stay On Top" while none exists: then the window never hides, so it is off until chosen.
  bool StayOnTopWithoutTray = false;
  bool DontHide = false;
  int32_t PreViewPos = 0;  // 0 right, 1 left; other values are kept as read

  // [Location]: outer geometry of the main window, as read; the window fits it to the screens.
  int32_t Width = 464;
  int32_t Height = 236;
  int32_t Left = 0;
  int32_t Top = 0;
  // Which of them the file held as numbers: a window without a stored size or position gets one
  // that suits the screen it opens on.
  bool SizeStored = false;      // Width and Height
  bool PositionStored = false;  // Left and Top
  // ListViewColumns0..5, read at start: the widths the columns are built with.
  std::array<int32_t, 6> ListViewColumns{150, 150, 150, 150, 150, 150};
  std::array<bool, 6> ListViewColumnsStored{};  // a column without one gets a width that fits
  // Widths of the columns the result list has at save time, by position. Only these are
  // written; the keys of columns that do not exist keep their old values in the file.
  std::vector<int32_t> ShownColumnWidths;

  // [PreView]
  int32_t BackColor = kSystemColourWindow;
  bool AutoBackColor = true;
  std::string SusiePath;
  bool PreViewVisible = true;
  int32_t PreViewWidth = kMinPreviewWidth;  // never below kMinPreviewWidth after loading

  // List sections
  std::vector<std::string> DirList;        // "-" in front marks an excluded folder
  std::vector<std::string> CommadLine;     // command rows, fields joined by "|"
  std::vector<std::string> DayFormatList;  // filled from the language slots when empty
  std::vector<std::string> UseListNames{"Path", "Size", "Kind", "Date"};

  bool operator==(const Settings&) const = default;
};

}  // namespace hopp
