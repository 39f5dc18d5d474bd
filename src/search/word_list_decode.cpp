#include "search/word_list_decode.h"

#include <errno.h>
#include <iconv.h>

#include "search/row_text.h"

namespace hopp::word_list_detail {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// glibc's "SHIFT_JIS" is a different table from the Windows code page; "CP932" is the one.
std::string DecodeCp932(std::string_view bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return DisplayText(bytes);
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  while (in_left > 0) {
    char* to = buffer;
    size_t to_left = sizeof buffer;
    const size_t result = iconv(converter, &in, &in_left, &to, &to_left);
    out.append(buffer, to - buffer);
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An unmapped byte or a lead byte cut off at the end: show one replacement and go on.
    out += kReplacement;
    ++in;
    --in_left;
  }
  iconv_close(converter);
  return out;
}

}  // namespace

std::string DecodeWordListBytes(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark) && IsValidUtf8(bytes)) {
    return std::string(bytes.substr(kByteOrderMark.size()));
  }
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeCp932(bytes);
}

}  // namespace hopp::word_list_detail
