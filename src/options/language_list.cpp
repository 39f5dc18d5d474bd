/*
 * Finds language files in an ordered list of folders, where an earlier folder wins over a later
 * one with the same file name. The listing and the lookup both follow that order, so a listed name
 * resolves to the copy that hid the others. The choice at start builds on the lookup, and an empty
 * path means that no file was found.
 */
#include "options/language_list.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/text_case.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultLanguageFile = "Default.lng";

bool IsLanguageFileName(const std::string& name) {
  return !name.starts_with('.') && name.size() > 4 &&
         LowerCase(std::string_view(name).substr(name.size() - 4)) == ".lng";
}

// Refusing "/" and ".." keeps a name joined to a folder directly inside that folder.
bool IsBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::vector<std::string> LanguageFolders(const std::string& dataFolder,
                                         const std::string& executableDir) {
  std::vector<std::string> folders{dataFolder};
  if (!executableDir.empty()) {
    // For /usr/bin this adds /usr/share/hopp/lng, then /usr/bin/lng.
    const fs::path bin(executableDir);
    folders.push_back((bin.parent_path() / "share/hopp/lng").string());
    folders.push_back((bin / "lng").string());
  }
  return folders;
}

std::vector<std::string> ListLanguageFiles(const std::vector<std::string>& folders) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::vector<std::string> here;
    std::error_code ec;
    // A missing or unreadable folder sets ec and adds nothing. An error from is_regular_file only
    // skips that file, as increment sets ec anew before the loop tests it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (IsLanguageFileName(name) && it->is_regular_file(ec)) here.push_back(std::move(name));
    }
    // Directory order is unspecified, so each folder's names are sorted by bytes; the folders
    // themselves keep their order.
    std::sort(here.begin(), here.end());
    for (std::string& name : here) {
      // The set takes a copy, which leaves `name` intact for the move.
      if (seen.insert(name).second) names.push_back(std::move(name));
    }
  }
  return names;
}

std::string FindLanguageFile(const std::string& name, const std::vector<std::string>& folders) {
  if (!IsBareFileName(name)) return {};
  for (const std::string& folder : folders) {
    const fs::path path = fs::path(folder) / name;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path.string();
  }
  return {};
}

std::string LocaleLanguageFileName(const std::vector<std::string>& locales) {
  if (locales.empty()) return "English.lng";
  const std::string& locale = locales.front();
  // "ja_JP.UTF-8" is cut to "ja"; without a separator the whole locale is compared.
  const std::string language = locale.substr(0, locale.find_first_of("_.@"));
  return language == "ja" ? "Japanese.lng" : "English.lng";
}

std::string StartLanguageFile(const std::string& langFile, bool chosen,
                              const std::vector<std::string>& folders,
                              const std::vector<std::string>& locales) {
  // A chosen file that is missing gives an empty path, with no fallback to the default or the
  // locale.
  if (chosen) return FindLanguageFile(langFile, folders);
  if (std::string path = FindLanguageFile(kDefaultLanguageFile, folders); !path.empty())
    return path;
  return FindLanguageFile(LocaleLanguageFileName(locales), folders);
}

}  // namespace hopp
