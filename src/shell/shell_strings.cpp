/*
 * Matches names against wildcard masks and splits query text into words. Matching walks text and
 * pattern in step, one code point at a time through NextMbChar, so that "?" takes a whole
 * multi-byte character. Splitting goes byte by byte, which is enough because in valid UTF-8 none
 * of its separators can begin inside another character.
 */
#include "shell/shell_strings.h"

#include <unicode/utf8.h>

#include "base/text_case.h"

namespace hopp {
namespace {

constexpr uint32_t kInvalidByteBase = 0xDC00;

// Base and extension of a name: cut at the last "."; the "." belongs to neither.
struct BaseAndExtension {
  std::string_view base, extension;
};

// "a.tar.gz" gives "a.tar" and "gz". A name without a dot and one that ends in its only dot both
// have an empty extension.
BaseAndExtension CutAtLastDot(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

uint32_t NextMbChar(std::string_view text, size_t& pos) {
  if (pos >= text.size()) {
    pos = text.size();
    return 0;
  }
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  auto i = static_cast<int32_t>(pos);
  const uint8_t first = s[i];
  UChar32 c;
  U8_NEXT(s, i, n, c);
  if (c < 0) {  // ill-formed: the first byte alone is the character
    // U8_NEXT may have moved i over several bytes of a broken sequence, so the step is taken from
    // the old position. A stray 0xFF comes back as 0xDCFF.
    pos += 1;
    return kInvalidByteBase + first;
  }
  pos = static_cast<size_t>(i);
  return static_cast<uint32_t>(c);
}

bool MatchWildcard(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0;
  while (p < pattern.size()) {
    const uint32_t want = NextMbChar(pattern, p);
    if (want == '*') return true;
    if (t >= text.size()) return false;
    const uint32_t have = NextMbChar(text, t);
    if (want != '?' && want != have) return false;
  }
  // The pattern is used up without a "*", so text left over means no match.
  return t >= text.size();
}

bool MatchFileMask(std::string_view name, std::string_view mask) {
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  const std::string upperName = UpperCase(name);
  const std::string upperMask = UpperCase(mask);
  const BaseAndExtension n = CutAtLastDot(upperName);
  const BaseAndExtension m = CutAtLastDot(upperMask);
  // The halves are judged apart: "a.b" fails against "a*", whose empty extension does not match
  // "B", while "a*.*" accepts it.
  return MatchWildcard(n.base, m.base) && MatchWildcard(n.extension, m.extension);
}

std::vector<std::string> SplitQueryWords(std::string_view text) {
  static constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    // A moved-from string has unspecified contents, so it is emptied before the next word.
    word.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ' || c == '\r' || c == '\n') {
      flush();
      ++i;
    } else if (text.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
      flush();
      i += kIdeographicSpace.size();
    } else {
      word.push_back(c);
      ++i;
    }
  }
  flush();
  return words;
}

std::string SplitQuery(std::string_view text) {
  std::string lines;
  for (const std::string& word : SplitQueryWords(text)) {
    lines += word;
    lines += "\r\n";
  }
  return lines;
}

}  // namespace hopp
