#include "shell/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/errors.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsName = "hoppKt.ini";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string Join(const std::string& folder, const char* name) {
  return (fs::path(folder) / name).string();
}

}  // namespace

std::string DataFolder(const std::string& executableDir) {
  if (std::string home = Environment("HOPP_HOME"); !home.empty()) return home;
  std::error_code ec;
  if (!executableDir.empty() && fs::is_regular_file(Join(executableDir, kSettingsName), ec)) {
    return executableDir;
  }
  return Join(ConfigHomeFolder(), "hopp");
}

std::string ConfigHomeFolder() {
  // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and is ignored.
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = Join(HomeFolder(), ".config");
  return config;
}

std::string ExecutablePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string ExecutableFolder() {
  const std::string exe = ExecutablePath();
  return exe.empty() ? exe : fs::path(exe).parent_path().string();
}

std::string SettingsFilePath(const std::string& dataFolder) {
  return Join(dataFolder, kSettingsName);
}

std::string WordListFilePath(const std::string& dataFolder) {
  return Join(dataFolder, "hopp.lib");
}

void EnsureFolder(const std::string& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  // Walk down from the first missing parent so that each new folder gets mode 0700.
  fs::path built;
  for (const fs::path& part : fs::path(folder)) {
    built /= part;
    if (fs::is_directory(built, ec)) continue;
    if (mkdir(built.c_str(), 0700) == 0) continue;
    const int error = errno;
    if (error == EEXIST && fs::is_directory(built, ec)) continue;  // made by someone else meanwhile
    throw UserError("Cannot create the folder \"" + folder +
                    "\": " + std::generic_category().message(error) + ".");
  }
}

}  // namespace hopp
