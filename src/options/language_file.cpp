/*
 * Reads a language file up to its size limit and decodes the bytes before the ini parser sees
 * them.
 */
#include "options/language_file.h"

#include "base/file_io.h"
#include "base/text_encoding.h"

namespace hopp {

std::optional<LanguageFile> LanguageFile::Load(const std::string& path) {
  const auto bytes = ReadFileIfExists(path, kMaxLanguageFileBytes);
  if (!bytes) return std::nullopt;
  return Parse(DecodeLegacyText(*bytes));
}

}  // namespace hopp
