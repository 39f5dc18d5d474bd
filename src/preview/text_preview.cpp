/*
 * Turns the start of a file into displayable text: ReadTextPreview opens and reads it, and
 * TextPreviewOf cuts the bytes and picks their encoding.
 */
#include "preview/text_preview.h"

#include <cstring>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/text_encoding.h"

namespace hopp {

std::string TextPreviewOf(std::string bytes) {
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  if (bytes.size() > kTextPreviewBytes) bytes.resize(kTextPreviewBytes);
  if (IsValidUtf8(bytes)) return bytes;
  // A UTF-8 sequence cut at the byte limit is still UTF-8.
  for (size_t cut = 1; cut <= 3 && cut < bytes.size(); ++cut) {
    if (IsValidUtf8(std::string_view(bytes).substr(0, bytes.size() - cut))) {
      // Bytes are dropped only when the text fills the limit. If 1000 bytes end with two bytes of
      // a three-byte character, cut 2 is valid and 998 bytes are returned. A shorter text was not
      // cut by the limit, so its broken ending sends it to the legacy decoding.
      if (bytes.size() == kTextPreviewBytes) return bytes.substr(0, bytes.size() - cut);
      break;
    }
  }
  return DisplayText(DecodeLegacyText(bytes));
}

std::string ReadTextPreview(const std::string& path) {
  OpenedFile file = OpenRegularFile(path, true);
  if (file.status != OpenedFile::Status::Opened)
    throw UserError("Cannot read \"" + path + "\": " +
                    (file.status == OpenedFile::Status::Failed ? std::strerror(file.error)
                                                               : "it is not a file"));
  std::string bytes;
  if (const int error = ReadUpTo(file.fd.Get(), kTextPreviewBytes, bytes))
    throw UserError("Cannot read \"" + path + "\": " + std::strerror(error));
  return TextPreviewOf(std::move(bytes));
}

}  // namespace hopp
