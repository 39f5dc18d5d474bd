#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/ini_file.h"

namespace hopp {

// One parsed language file (ini rules, UTF-8 or CP932), asked for one text at a time.
class LanguageFile {
 public:
  explicit LanguageFile(IniFile ini) : ini_(std::move(ini)) {}
  static LanguageFile Parse(std::string_view text) { return LanguageFile(IniFile::Parse(text)); }
  // Nothing when there is no file at `path`; UserError when it exists but cannot be read.
  static std::optional<LanguageFile> Load(const std::string& path);

  // The key's value when the section holds the key, even an empty one; else `fallback`.
  std::string Text(std::string_view section, std::string_view key,
                   std::string_view fallback) const {
    return ini_.ReadString(section, key, fallback);
  }

 private:
  IniFile ini_;
};

}  // namespace hopp
