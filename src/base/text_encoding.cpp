/*
 * Checks, repairs and decodes text whose encoding is uncertain. One UTF-8 walker measures the
 * sequence at the front of the input, and both validation and display repair loop over it,
 * dropping the measured length each time. Legacy decoding tries UTF-8 first and CP932 through
 * iconv second, line by line, so that one undecodable line does not keep the others from being
 * decoded.
 */
#include "base/text_encoding.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace hopp {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    // A throw here means the destructor never runs, so iconv_close is not given the failed handle.
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

// The UTF-8 text of `bytes` when the whole of them is valid CP932; nothing otherwise.
std::optional<std::string> StrictCp932(std::string_view bytes) {
  // One per thread, as a handle carries conversion state that two threads must not share.
  static thread_local Converter converter("UTF-8", "CP932");
  // Puts the handle back in its initial state, whatever an earlier, failed call left in it.
  iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // iconv advances in and inLeft itself, so after a full buffer (E2BIG) the next round goes on
    // where this one stopped.
    const size_t rc = iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    // EILSEQ, or EINVAL for a lead byte at the very end: not CP932 text.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) return std::nullopt;
  }
  return out;
}

}  // namespace

Utf8Sequence Utf8SequenceAt(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {1, true};
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {1, false};
  }
  for (size_t i = 1; i < length; ++i) {
    // A sequence cut short by the end of the input fails here too. The result counts the bytes
    // accepted so far: E3 81 41 gives {2, false}, and the 41 is then read as a character of its
    // own.
    const bool ok = i < bytes.size() && InRange(static_cast<unsigned char>(bytes[i]),
                                                i == 1 ? low : 0x80, i == 1 ? high : 0xBF);
    if (!ok) return {i, false};
  }
  return {length, true};
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Sequence sequence = Utf8SequenceAt(bytes);
    if (!sequence.valid) return false;
    bytes.remove_prefix(sequence.length);
  }
  return true;
}

std::string DisplayText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Sequence sequence = Utf8SequenceAt(bytes);
    if (sequence.valid)
      out += bytes.substr(0, sequence.length);
    else
      out += kReplacement;
    // The length is at least 1 even for a bad sequence, so the loop ends.
    bytes.remove_prefix(sequence.length);
  }
  return out;
}

std::string DecodeLegacyLine(std::string_view line) {
  // UTF-8 must be tried first, because its bytes can also be valid CP932: C3 A9 is one accented
  // letter in UTF-8 but two half-width katakana in CP932.
  if (IsValidUtf8(line)) return std::string(line);
  if (auto decoded = StrictCp932(line)) return std::move(*decoded);
  return std::string(line);
}

std::string DecodeLegacyText(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  // Two-byte CP932 characters mostly become three bytes in UTF-8, hence half as much again.
  text.reserve(bytes.size() + bytes.size() / 2);
  while (!bytes.empty()) {
    // CP932's second bytes are never CR or LF, so a line break always ends a line.
    const size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    text += DecodeLegacyLine(bytes.substr(0, end));
    // Takes a whole run of breaks at once: for "ab\r\n\ncd" end is 2 and breakEnd 5. Without a
    // further break both are the size, and the loop ends.
    const size_t breakEnd = std::min(bytes.find_first_not_of("\r\n", end), bytes.size());
    text.append(bytes.substr(end, breakEnd - end));
    bytes.remove_prefix(breakEnd);
  }
  return text;
}

}  // namespace hopp
