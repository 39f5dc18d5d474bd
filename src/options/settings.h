#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "options/settings_data.h"

namespace hopp {

class IniFile;

// The settings in `ini`; a missing section or key, or a malformed value gives the default. Lines
// that cannot be taken (a DirList line with a NUL) are left out, each with a message in `refused`.
Settings SettingsFromIni(const IniFile& ini, std::vector<std::string>& refused);

// Writes every value into `ini`, keeping other sections, unknown keys and comments.
void WriteSettingsInto(const Settings& settings, IniFile& ini);

// Reads the file (see SettingsFromIni); the messages in `refused` name the file. A missing file
// gives the defaults; UserError when it exists but cannot be read, or is larger than
// kMaxSettingsFileBytes.
Settings LoadSettings(const std::string& iniPath, std::vector<std::string>& refused);

// Writes every value into the file, keeping other sections, unknown keys and comments; creates
// the folder when needed. The file is replaced atomically: on failure (UserError naming the
// file) the old file is left exactly as it was.
void SaveSettings(const Settings& settings, const std::string& iniPath);

// The three built-in date formats go into an empty DayFormatList (the main window passes its
// DefaultDayFormat1..3 slots, which a language file may have changed).
void FillEmptyDayFormatList(Settings& settings, const std::array<std::string, 3>& defaults);

}  // namespace hopp
