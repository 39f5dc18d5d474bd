#pragma once
#include <string>

namespace hopp {

constexpr size_t kTextPreviewBytes = 1000;

// The start of a text file as shown by the preview: its first 1000 bytes up to the first zero
// byte, decoded from UTF-8 when valid, else from CP932 (see DecodeLegacyText). Read without
// changing the file or its times. Raises UserError naming the file when it is no regular file
// or cannot be read.
std::string ReadTextPreview(const std::string& path);

// The displayed text of such bytes (exposed for tests).
std::string TextPreviewOf(std::string bytes);

}  // namespace hopp
