#include "options/language_file.h"

#include "app/text_encoding.h"
#include "app/whole_file.h"

namespace hopp {

std::optional<LanguageFile> LanguageFile::Load(const std::string& path) {
  const auto bytes = ReadFileIfExists(path);
  if (!bytes) return std::nullopt;
  return Parse(DecodeLegacyText(*bytes));
}

}  // namespace hopp
