#include "options/settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>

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

// ListViewColumns0..5: read into ListViewColumns, written from ShownColumnWidths.
struct ColumnWidths {};

using Field = std::variant<int32_t Settings::*, bool Settings::*, std::string Settings::*,
                           std::vector<std::string> Settings::*, ColumnWidths>;

// One key of the file. A list has a section of its own, named by `section`, and no key.
struct Key {
  const char* section;
  const char* key;
  Field field;
  // Set when every key naming this flag holds a value of its kind (an integer for a number).
  bool Settings::*stored = nullptr;
  bool writtenOnlyWhenStored = false;
};

constexpr bool kOnlyWhenStored = true;

// Every value of the file, in the order a fresh save writes them; the reader and the writer
// both go by it, so no key can be read and not written back. The defaults are Settings'.
const Key kKeys[] = {
    {kProperty, "ListUpCount", &Settings::ListUpCount},
    {kProperty, "ScanOnlyFolder", &Settings::ScanOnlyFolder},
    {kProperty, "ScanMyDocument", &Settings::ScanMyDocument},
    {kProperty, "ScanDeskTop", &Settings::ScanDeskTop},
    {kProperty, "IgnoreSystem", &Settings::IgnoreSystem},
    {kProperty, "DayFormat", &Settings::DayFormat},
    {kProperty, "SearchText", &Settings::SearchText},
    {kProperty, "CheckSleep", &Settings::CheckSleep},
    {kProperty, "CheckMemory", &Settings::CheckMemory},
    {kProperty, "CheckSleepTime", &Settings::CheckSleepTime},
    {kProperty, "CheckMemoryTime", &Settings::CheckMemoryTime},
    {kProperty, "ResetRecent", &Settings::ResetRecent},
    {kProperty, "ResetRecentCount", &Settings::ResetRecentCount},
    {kProperty, "CpuUsage", &Settings::CpuUsage},
    {kProperty, "RecentShowCount", &Settings::RecentShowCount},
    // Only a chosen language is written: without one, each start follows the locale.
    {kProperty, "LangFile", &Settings::LangFile, &Settings::LangFileStored, kOnlyWhenStored},
    {kProperty, "UseReverseDirectory", &Settings::UseReverseDirectory},
    {kProperty, "WatchChanges", &Settings::WatchChanges},
    {kLocation, nullptr, ColumnWidths{}},
    {kLocation, "Width", &Settings::Width, &Settings::SizeStored},
    {kLocation, "Height", &Settings::Height, &Settings::SizeStored},
    // Unknown where windows cannot tell their position (Wayland).
    {kLocation, "Left", &Settings::Left, &Settings::PositionStored, kOnlyWhenStored},
    {kLocation, "Top", &Settings::Top, &Settings::PositionStored, kOnlyWhenStored},
    {kProperty, "StayOnTop", &Settings::StayOnTop},
    {kProperty, "StayOnTopWithoutTray", &Settings::StayOnTopWithoutTray},
    {kProperty, "DontHide", &Settings::DontHide},
    {kProperty, "PreViewPos", &Settings::PreViewPos},
    {"DirList", nullptr, &Settings::DirList},
    {"CommadLine", nullptr, &Settings::CommadLine},
    {"DayFormatList", nullptr, &Settings::DayFormatList},
    {"UseListNames", nullptr, &Settings::UseListNames},
    {kPreView, "BackColor", &Settings::BackColor},
    {kPreView, "AutoBackColor", &Settings::AutoBackColor},
    {kPreView, "SusiePath", &Settings::SusiePath},
    {kPreView, "Visible", &Settings::PreViewVisible},
    {kPreView, "Width", &Settings::PreViewWidth},
};

bool HoldsInteger(const IniFile& ini, std::string_view section, std::string_view key) {
  const std::optional<std::string> value = ini.Find(section, key);
  return value && ParseIniInteger(*value);
}

// Reads the key into `s`; whether the file held a value of its kind.
bool ReadKey(const IniFile& ini, const Key& k, Settings& s) {
  struct Reader {
    const IniFile& ini;
    const Key& k;
    Settings& s;
    bool operator()(int32_t Settings::*f) const {
      s.*f = ini.ReadInteger(k.section, k.key, s.*f);
      return HoldsInteger(ini, k.section, k.key);
    }
    bool operator()(bool Settings::*f) const {
      s.*f = ini.ReadFlag(k.section, k.key, s.*f);
      return HoldsInteger(ini, k.section, k.key);
    }
    bool operator()(std::string Settings::*f) const {
      s.*f = ini.ReadString(k.section, k.key, s.*f);
      return ini.Find(k.section, k.key).has_value();
    }
    // Without the section (or without a usable "Count" and lines) the default stays; a "Count"
    // of 0 empties the list.
    bool operator()(std::vector<std::string> Settings::*f) const {
      const bool held = ini.ReadInteger(k.section, "Count", -1) >= 0 || ini.HasListLines(k.section);
      if (held) s.*f = ini.ReadList(k.section);
      return held;
    }
    bool operator()(ColumnWidths) const {
      bool all = true;
      for (size_t i = 0; i < s.ListViewColumns.size(); ++i) {
        s.ListViewColumns[i] = ini.ReadInteger(k.section, ColumnKey(i), s.ListViewColumns[i]);
        s.ListViewColumnsStored[i] = HoldsInteger(ini, k.section, ColumnKey(i));
        all = all && s.ListViewColumnsStored[i];
      }
      return all;
    }
  };
  return std::visit(Reader{ini, k, s}, k.field);
}

void WriteKey(const Key& k, const Settings& s, IniFile& ini) {
  struct Writer {
    const Key& k;
    const Settings& s;
    IniFile& ini;
    void operator()(int32_t Settings::*f) const { ini.WriteInteger(k.section, k.key, s.*f); }
    void operator()(bool Settings::*f) const { ini.WriteFlag(k.section, k.key, s.*f); }
    void operator()(std::string Settings::*f) const { ini.WriteString(k.section, k.key, s.*f); }
    void operator()(std::vector<std::string> Settings::*f) const { ini.WriteList(k.section, s.*f); }
    // Only the columns the list has: the keys of the others keep their old values.
    void operator()(ColumnWidths) const {
      for (size_t i = 0; i < s.ShownColumnWidths.size(); ++i) {
        ini.WriteInteger(k.section, ColumnKey(i), s.ShownColumnWidths[i]);
      }
    }
  };
  std::visit(Writer{k, s, ini}, k.field);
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

}  // namespace

Settings SettingsFromIni(const IniFile& ini, std::vector<std::string>& refused) {
  Settings s;
  for (const Key& k : kKeys) {
    if (k.stored) s.*k.stored = true;
  }
  for (const Key& k : kKeys) {
    const bool held = ReadKey(ini, k, s);
    if (k.stored) s.*k.stored = s.*k.stored && held;
  }
  // What the file may hold but the program does not take.
  if (s.DayFormat.size() > kMaxDayFormatBytes) s.DayFormat = Settings().DayFormat;
  s.PreViewWidth = std::max(s.PreViewWidth, kMinPreviewWidth);
  s.DirList = DirListWithoutNul(std::move(s.DirList), refused);
  return s;
}

void WriteSettingsInto(const Settings& settings, IniFile& ini) {
  for (const Key& k : kKeys) {
    if (k.writtenOnlyWhenStored && !(settings.*k.stored)) continue;
    WriteKey(k, settings, ini);
  }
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
