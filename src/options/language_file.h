#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/ini_file.h"

namespace hopp {

// One parsed language file (ini rules, each line UTF-8 or CP932), asked for one text at a time.
class LanguageFile {
 public:
  // The longest text taken from a file: captions, hints and messages are shown whole.
  static constexpr size_t kMaxTextBytes = 2048;

  explicit LanguageFile(IniFile ini) : ini_(std::move(ini)) {}
  static LanguageFile Parse(std::string_view text) { return LanguageFile(IniFile::Parse(text)); }
  // Nothing when there is no file at `path`; UserError when it exists but cannot be read, or is
  // larger than kMaxLanguageFileBytes.
  static std::optional<LanguageFile> Load(const std::string& path);

  // The key's value when the section holds the key, even an empty one; else, or when the value
  // is longer than kMaxTextBytes, `fallback`.
  std::string Text(std::string_view section, std::string_view key,
                   std::string_view fallback) const {
    std::optional<std::string> value = ini_.Find(section, key);
    if (!value || value->size() > kMaxTextBytes) return std::string(fallback);
    return std::move(*value);
  }

 private:
  IniFile ini_;
};

}  // namespace hopp
