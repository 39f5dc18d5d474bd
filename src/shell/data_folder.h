#pragma once
#include <string>

namespace hopp {

// The folder that holds "hoppKt.ini", "hopp.lib" and the user's own language files and
// plug-ins: $HOPP_HOME when set; else the executable's folder when it holds "hoppKt.ini" (a
// portable copy); else $XDG_CONFIG_HOME/hopp, by default ~/.config/hopp. The folder need not
// exist yet: it is created when something is first saved there (EnsureFolder).
std::string DataFolder(const std::string& executableDir);

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHomeFolder();

// The path of the running executable (from /proc/self/exe); empty when it cannot be told.
std::string ExecutablePath();

// The folder of the running executable (from /proc/self/exe); empty when it cannot be told.
std::string ExecutableFolder();

std::string SettingsFilePath(const std::string& dataFolder);  // dataFolder/hoppKt.ini
std::string WordListFilePath(const std::string& dataFolder);  // dataFolder/hopp.lib

// Creates the folder and its missing parents (new ones private to the user); UserError naming
// the folder when that fails, for instance because a part of the path is a file.
void EnsureFolder(const std::string& folder);

}  // namespace hopp
