#pragma once
#include <string>
#include <vector>

namespace hopp {

// Folders that hold language files, most specific first: the data folder (the user's own
// files), the installed share/hopp/lng beside the executable's bin folder, and the lng folder
// beside the executable, where the build copies the shipped files (a program run from its build
// folder). Folders that do not exist are kept: the lookups below skip them.
std::vector<std::string> LanguageFolders(const std::string& dataFolder,
                                         const std::string& executableDir);

// Names (no folder) of the "*.lng" files in `folders` ("lng" in any case), sorted by name
// within a folder. Hidden files, folders and other non-files are left out; a name found in an
// earlier folder hides the same name in a later one.
std::vector<std::string> ListLanguageFiles(const std::vector<std::string>& folders);

// Full path of the language file `name` (a bare file name, as LangFile holds it) in the first
// folder that has it; empty when none has, or when `name` is not a bare file name.
std::string FindLanguageFile(const std::string& name, const std::vector<std::string>& folders);

// The language file a start without a chosen one follows, by the first of `locales` (as
// MessageLocales gives them): "Japanese.lng" when its language is "ja" ("ja", "ja_JP.UTF-8",
// "ja_JP@x"), else "English.lng".
std::string LocaleLanguageFileName(const std::vector<std::string>& locales);

// Full path of the language file that start-up applies, empty for none (the built-in texts
// stay): the file `langFile` when the user chose it (`chosen`), even when it is gone; else
// "Default.lng" from the first folder that has it, else the file for the user's locale.
std::string StartLanguageFile(const std::string& langFile, bool chosen,
                              const std::vector<std::string>& folders,
                              const std::vector<std::string>& locales);

}  // namespace hopp
