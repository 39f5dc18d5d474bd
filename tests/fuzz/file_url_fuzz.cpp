// File URLs come from desktop entries and from the recent-documents file: a decoded path is
// absolute, holds no NUL, and encodes back to a URL that decodes to the same path.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "shell/file_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto path = hopp::LocalPathFromFileUrl(text)) {
    FuzzCheck(!path->empty() && path->front() == '/');
    FuzzCheck(path->find('\0') == std::string::npos);
    FuzzCheck(hopp::LocalPathFromFileUrl(hopp::FileUrlFromLocalPath(*path)) == *path);
  }
  if (!text.empty() && text.front() == '/' && text.find('\0') == std::string_view::npos)
    FuzzCheck(hopp::LocalPathFromFileUrl(hopp::FileUrlFromLocalPath(text)) == std::string(text));
  return 0;
}
