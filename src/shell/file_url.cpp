/*
 * Converts between local paths and file URLs byte by byte, without regard to encoding. Decoding
 * first strips scheme and authority in LocalUrlPath, then resolves the escapes; it gives up at the
 * first doubtful byte rather than return a partial path.
 */
#include "shell/file_url.h"

#include <cctype>

namespace hopp {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `prefix` must be lower case, since only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The path part after "file:", with an empty or "localhost" authority removed.
std::optional<std::string_view> LocalUrlPath(std::string_view url) {
  if (!StartsWithNoCase(url, "file:")) return std::nullopt;
  std::string_view rest = url.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    // The length test keeps a longer host that merely begins with "localhost" from passing.
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost")))
      return std::nullopt;
    // The slash itself stays, as it begins the path.
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  return rest;
}

bool KeptInUrlPath(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '=':
    case '@':
    case '_':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> LocalPathFromFileUrl(std::string_view url) {
  const std::optional<std::string_view> encoded = LocalUrlPath(url);
  if (!encoded) return std::nullopt;
  std::string path;
  path.reserve(encoded->size());
  for (size_t i = 0; i < encoded->size(); ++i) {
    const char c = (*encoded)[i];
    if (c == '?' || c == '#' || c == '\0') return std::nullopt;
    if (c != '%') {
      path.push_back(c);
      continue;
    }
    // Both digits must exist: in "/%2" the escape starts at 1, and 1 + 2 reaches the size 3.
    if (i + 2 >= encoded->size()) return std::nullopt;
    const int hi = HexValue((*encoded)[i + 1]);
    const int lo = HexValue((*encoded)[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const char byte = static_cast<char>(hi * 16 + lo);
    // Checked after decoding: "%2F" gives 2 * 16 + 15 = 47, a "/" that would split one name into
    // two.
    if (byte == '\0' || byte == '/') return std::nullopt;
    path.push_back(byte);
    i += 2;
  }
  return path;
}

std::string FileUrlFromLocalPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  url.reserve(url.size() + path.size());
  for (const char c : path) {
    // Unsigned, so that the shift gives an index of 0 to 15: byte 0xE4 becomes "%E4", where a
    // negative char would index before kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (KeptInUrlPath(byte)) {
      url.push_back(c);
    } else {
      url.push_back('%');
      url.push_back(kHex[byte >> 4]);
      url.push_back(kHex[byte & 15]);
    }
  }
  return url;
}

}  // namespace hopp
