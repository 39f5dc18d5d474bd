#pragma once
#include <string>
#include <vector>

namespace hopp {

// Folders that hold language files, most specific first: the data folder (the user's own
// files), the installed share/hopp/lng beside the executable's bin folder and, when given, a
// source tree's data/lng (running from the build tree). Folders that do not exist are kept:
// the lookups below skip them.
std::vector<std::string> LanguageFolders(const std::string& dataFolder,
                                         const std::string& executableDir,
                                         const std::string& sourceLanguageDir = "");

// Names (no folder) of the "*.lng" files in `folders` ("lng" in any case), sorted by name
// within a folder. Hidden files, folders and other non-files are left out; a name found in an
// earlier folder hides the same name in a later one.
std::vector<std::string> ListLanguageFiles(const std::vector<std::string>& folders);

// Full path of the language file `name` (a bare file name, as LangFile holds it) in the first
// folder that has it; empty when none has, or when `name` is not a bare file name.
std::string FindLanguageFile(const std::string& name, const std::vector<std::string>& folders);

}  // namespace hopp
