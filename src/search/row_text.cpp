#include "search/row_text.h"

namespace hopp {
namespace {

constexpr uint32_t kFolderAttr = 0x10;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// Length of the sequence at `pos`. When it is ill-formed, `valid` is false and the length is
// that of its maximal subpart (at least 1), which becomes one U+FFFD.
size_t SequenceAt(std::string_view text, size_t pos, bool& valid) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  valid = true;
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    valid = false;
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    const bool ok = pos + i < text.size() && InRange(static_cast<unsigned char>(text[pos + i]),
                                                     i == 1 ? low : 0x80, i == 1 ? high : 0xBF);
    if (!ok) {
      valid = false;
      return i;
    }
  }
  return length;
}

std::string_view FolderWithoutSlash(std::string_view folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  bool valid = true;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t length = SequenceAt(bytes, pos, valid);
    if (valid)
      out += bytes.substr(pos, length);
    else
      out += kReplacement;
    pos += length;
  }
  return out;
}

std::string ReversePathText(std::string_view folder) {
  std::string out;
  out.reserve(folder.size() + 2);
  size_t end = folder.size();
  while (true) {
    const size_t slash = folder.rfind('/', end == 0 ? 0 : end - 1);
    if (end == 0 || slash == std::string_view::npos) {
      out += folder.substr(0, end);
      out += '/';
      return out;
    }
    out += folder.substr(slash + 1, end - slash - 1);
    out += '/';
    end = slash;
  }
}

std::string PathColumnText(std::string_view folder, bool useReverseDirectory) {
  const std::string_view shown = FolderWithoutSlash(folder);
  return DisplayText(useReverseDirectory ? ReversePathText(shown) : std::string(shown));
}

std::string SizeColumnText(int64_t size, uint32_t attr) {
  if (attr & kFolderAttr) return "0KB";
  return std::to_string(size / 1024) + "KB";
}

std::optional<std::string> ColumnText(std::string_view caption, const RowFields& fields,
                                      const RowTextSettings& settings) {
  const ColumnCaptions& captions = settings.captions;
  if (caption == captions.path) return PathColumnText(fields.folder, settings.useReverseDirectory);
  if (caption == captions.date) {
    return FormatDayTime(settings.dayFormat, fields.timeNs, settings.dayLocale);
  }
  if (caption == captions.size) return SizeColumnText(fields.size, fields.attr);
  if (caption == captions.kind) return std::string(fields.typeName);
  return std::nullopt;
}

RowTexts BuildRowTexts(const RowFields& fields, std::span<const std::string> laterCaptions,
                       const RowTextSettings& settings) {
  RowTexts texts;
  texts.caption = DisplayText(fields.name);
  for (const std::string& caption : laterCaptions) {
    if (auto text = ColumnText(caption, fields, settings)) texts.subItems.push_back(*text);
  }
  return texts;
}

}  // namespace hopp
