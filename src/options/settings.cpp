#include "options/settings.h"

#include <algorithm>
#include <filesystem>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/ini_file.h"
#include "shell/data_folder.h"

namespace hopp {
namespace {

constexpr const char* kProperty = "Property";
constexpr const char* kLocation = "Location";
constexpr const char* kPreView = "PreView";

std::string ColumnKey(size_t position) {
  return "ListViewColumns" + std::to_string(position);
}

void LoadProperty(const IniFile& ini, Settings& s) {
  s.ListUpCount = ini.ReadInteger(kProperty, "ListUpCount", s.ListUpCount);
  s.ScanOnlyFolder = ini.ReadFlag(kProperty, "ScanOnlyFolder", s.ScanOnlyFolder);
  s.ScanMyDocument = ini.ReadFlag(kProperty, "ScanMyDocument", s.ScanMyDocument);
  s.ScanDeskTop = ini.ReadFlag(kProperty, "ScanDeskTop", s.ScanDeskTop);
  s.IgnoreSystem = ini.ReadFlag(kProperty, "IgnoreSystem", s.IgnoreSystem);
  s.WatchChanges = ini.ReadFlag(kProperty, "WatchChanges", s.WatchChanges);
  s.DayFormat = ini.ReadString(kProperty, "DayFormat", s.DayFormat);
  if (s.DayFormat.size() > kMaxDayFormatBytes) s.DayFormat = Settings().DayFormat;
  s.SearchText = ini.ReadString(kProperty, "SearchText", s.SearchText);
  s.CheckSleep = ini.ReadFlag(kProperty, "CheckSleep", s.CheckSleep);
  s.CheckMemory = ini.ReadFlag(kProperty, "CheckMemory", s.CheckMemory);
  s.CheckSleepTime = ini.ReadInteger(kProperty, "CheckSleepTime", s.CheckSleepTime);
  s.CheckMemoryTime = ini.ReadInteger(kProperty, "CheckMemoryTime", s.CheckMemoryTime);
  s.ResetRecent = ini.ReadFlag(kProperty, "ResetRecent", s.ResetRecent);
  s.ResetRecentCount = ini.ReadInteger(kProperty, "ResetRecentCount", s.ResetRecentCount);
  s.CpuUsage = ini.ReadInteger(kProperty, "CpuUsage", s.CpuUsage);
  s.RecentShowCount = ini.ReadInteger(kProperty, "RecentShowCount", s.RecentShowCount);
  s.LangFileStored = ini.Find(kProperty, "LangFile").has_value();
  s.LangFile = ini.ReadString(kProperty, "LangFile", s.LangFile);
  s.UseReverseDirectory = ini.ReadFlag(kProperty, "UseReverseDirectory", s.UseReverseDirectory);
}

bool HoldsInteger(const IniFile& ini, std::string_view section, std::string_view key) {
  const std::optional<std::string> value = ini.Find(section, key);
  return value && ParseIniInteger(*value);
}

void LoadWindow(const IniFile& ini, Settings& s) {
  s.SizeStored = HoldsInteger(ini, kLocation, "Width") && HoldsInteger(ini, kLocation, "Height");
  s.PositionStored = HoldsInteger(ini, kLocation, "Left") && HoldsInteger(ini, kLocation, "Top");
  s.Width = ini.ReadInteger(kLocation, "Width", s.Width);
  s.Height = ini.ReadInteger(kLocation, "Height", s.Height);
  s.Left = ini.ReadInteger(kLocation, "Left", s.Left);
  s.Top = ini.ReadInteger(kLocation, "Top", s.Top);
  s.StayOnTop = ini.ReadFlag(kProperty, "StayOnTop", s.StayOnTop);
  s.StayOnTopWithoutTray = ini.ReadFlag(kProperty, "StayOnTopWithoutTray", s.StayOnTopWithoutTray);
  s.DontHide = ini.ReadFlag(kProperty, "DontHide", s.DontHide);
  s.PreViewPos = ini.ReadInteger(kProperty, "PreViewPos", s.PreViewPos);
}

// The line as the file shows it, NUL characters spelled out.
std::string LineText(size_t index, std::string_view value) {
  std::string text = std::to_string(index) + "=";
  for (const char c : value) {
    if (c == '\0') {
      text += "\\0";
    } else {
      text += c;
    }
  }
  return text;
}

// A text with a NUL is never a path: the system would see only the part before it, and a walk of
// that folder would find the same folder again below each of its sub-folders.
std::vector<std::string> DirListWithoutNul(std::vector<std::string> lines,
                                           std::vector<std::string>& refused) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('\0') == std::string::npos) {
      kept.push_back(std::move(lines[i]));
    } else {
      refused.push_back("The line \"" + LineText(i, lines[i]) +
                        "\" of [DirList] holds a NUL character and is no folder; it was left out.");
    }
  }
  return kept;
}

void LoadLists(const IniFile& ini, Settings& s, std::vector<std::string>& refused) {
  s.DirList = DirListWithoutNul(ini.ReadList("DirList"), refused);
  s.CommadLine = ini.ReadList("CommadLine");
  s.DayFormatList = ini.ReadList("DayFormatList");
  // Without the section (or without a usable "Count" and lines) the built-in columns stay; a
  // "Count" of 0 leaves only the name column.
  if (ini.ReadInteger("UseListNames", "Count", -1) >= 0 || ini.HasListLines("UseListNames")) {
    s.UseListNames = ini.ReadList("UseListNames");
  }
  for (size_t i = 0; i < s.ListViewColumns.size(); ++i) {
    s.ListViewColumns[i] = ini.ReadInteger(kLocation, ColumnKey(i), s.ListViewColumns[i]);
    s.ListViewColumnsStored[i] = HoldsInteger(ini, kLocation, ColumnKey(i));
  }
}

void LoadPreview(const IniFile& ini, Settings& s) {
  s.BackColor = ini.ReadInteger(kPreView, "BackColor", s.BackColor);
  s.AutoBackColor = ini.ReadFlag(kPreView, "AutoBackColor", s.AutoBackColor);
  s.SusiePath = ini.ReadString(kPreView, "SusiePath", s.SusiePath);
  s.PreViewVisible = ini.ReadFlag(kPreView, "Visible", s.PreViewVisible);
  s.PreViewWidth = std::max(ini.ReadInteger(kPreView, "Width", s.PreViewWidth), kMinPreviewWidth);
}

void SaveProperty(const Settings& s, IniFile& ini) {
  ini.WriteInteger(kProperty, "ListUpCount", s.ListUpCount);
  ini.WriteFlag(kProperty, "ScanOnlyFolder", s.ScanOnlyFolder);
  ini.WriteFlag(kProperty, "ScanMyDocument", s.ScanMyDocument);
  ini.WriteFlag(kProperty, "ScanDeskTop", s.ScanDeskTop);
  ini.WriteFlag(kProperty, "IgnoreSystem", s.IgnoreSystem);
  ini.WriteString(kProperty, "DayFormat", s.DayFormat);
  ini.WriteString(kProperty, "SearchText", s.SearchText);
  ini.WriteFlag(kProperty, "CheckSleep", s.CheckSleep);
  ini.WriteFlag(kProperty, "CheckMemory", s.CheckMemory);
  ini.WriteInteger(kProperty, "CheckSleepTime", s.CheckSleepTime);
  ini.WriteInteger(kProperty, "CheckMemoryTime", s.CheckMemoryTime);
  ini.WriteFlag(kProperty, "ResetRecent", s.ResetRecent);
  ini.WriteInteger(kProperty, "ResetRecentCount", s.ResetRecentCount);
  ini.WriteInteger(kProperty, "CpuUsage", s.CpuUsage);
  ini.WriteInteger(kProperty, "RecentShowCount", s.RecentShowCount);
  if (s.LangFileStored) ini.WriteString(kProperty, "LangFile", s.LangFile);
  ini.WriteFlag(kProperty, "UseReverseDirectory", s.UseReverseDirectory);
  ini.WriteFlag(kProperty, "WatchChanges", s.WatchChanges);
}

void SaveWindow(const Settings& s, IniFile& ini) {
  for (size_t i = 0; i < s.ShownColumnWidths.size(); ++i) {
    ini.WriteInteger(kLocation, ColumnKey(i), s.ShownColumnWidths[i]);
  }
  ini.WriteInteger(kLocation, "Width", s.Width);
  ini.WriteInteger(kLocation, "Height", s.Height);
  if (s.PositionStored) {  // unknown where windows cannot tell their position (Wayland)
    ini.WriteInteger(kLocation, "Left", s.Left);
    ini.WriteInteger(kLocation, "Top", s.Top);
  }
  ini.WriteFlag(kProperty, "StayOnTop", s.StayOnTop);
  ini.WriteFlag(kProperty, "StayOnTopWithoutTray", s.StayOnTopWithoutTray);
  ini.WriteFlag(kProperty, "DontHide", s.DontHide);
  ini.WriteInteger(kProperty, "PreViewPos", s.PreViewPos);
}

void SaveListsAndPreview(const Settings& s, IniFile& ini) {
  ini.WriteList("DirList", s.DirList);
  ini.WriteList("CommadLine", s.CommadLine);
  ini.WriteList("DayFormatList", s.DayFormatList);
  ini.WriteList("UseListNames", s.UseListNames);
  ini.WriteInteger(kPreView, "BackColor", s.BackColor);
  ini.WriteFlag(kPreView, "AutoBackColor", s.AutoBackColor);
  ini.WriteString(kPreView, "SusiePath", s.SusiePath);
  ini.WriteFlag(kPreView, "Visible", s.PreViewVisible);
  ini.WriteInteger(kPreView, "Width", s.PreViewWidth);
}

}  // namespace

Settings SettingsFromIni(const IniFile& ini, std::vector<std::string>& refused) {
  Settings settings;
  LoadProperty(ini, settings);
  LoadWindow(ini, settings);
  LoadLists(ini, settings, refused);
  LoadPreview(ini, settings);
  return settings;
}

void WriteSettingsInto(const Settings& settings, IniFile& ini) {
  SaveProperty(settings, ini);
  SaveWindow(settings, ini);
  SaveListsAndPreview(settings, ini);
}

Settings LoadSettings(const std::string& iniPath, std::vector<std::string>& refused) {
  const size_t before = refused.size();
  Settings settings = SettingsFromIni(LoadIniFile(iniPath, kMaxSettingsFileBytes), refused);
  for (size_t i = before; i < refused.size(); ++i) refused[i] += " (\"" + iniPath + "\")";
  return settings;
}

void SaveSettings(const Settings& settings, const std::string& iniPath) {
  const std::string folder = std::filesystem::path(iniPath).parent_path().string();
  try {
    if (!folder.empty()) EnsureFolder(folder);
  } catch (const UserError& e) {
    throw UserError("The file \"" + iniPath + "\" could not be written: " + e.what());
  }
  std::error_code error;
  const auto status = std::filesystem::status(iniPath, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw UserError("The file \"" + iniPath + "\" could not be written: it is not a regular file.");
  // The old text is read first, so that comments and unknown keys stay.
  IniFile ini;
  try {
    ini = LoadIniFile(iniPath, kMaxSettingsFileBytes);
  } catch (const UserError& e) {
    throw UserError("The file \"" + iniPath +
                    "\" could not be written, since it could not be read first: " + e.what());
  }
  WriteSettingsInto(settings, ini);
  SaveIniFile(ini, iniPath);
}

void FillEmptyDayFormatList(Settings& settings, const std::array<std::string, 3>& defaults) {
  if (settings.DayFormatList.empty()) {
    settings.DayFormatList.assign(defaults.begin(), defaults.end());
  }
}

}  // namespace hopp
