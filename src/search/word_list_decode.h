#pragma once
#include <string>
#include <string_view>

// Private to the word list until the shared legacy-text decoder takes its place.
namespace hopp::word_list_detail {

// The text of a file that may have been written on Windows: valid UTF-8 as it stands (a
// byte-order mark skipped), anything else decoded from code page 932, with U+FFFD for bytes
// that code page does not map.
std::string DecodeWordListBytes(std::string_view bytes);

}  // namespace hopp::word_list_detail
