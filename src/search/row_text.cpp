/*
 * Turns one hit's fields into the strings of its columns. BuildRowTexts walks the captions in
 * their given order, and ColumnText matches each against the captions in the settings and formats
 * the field that belongs to it.
 */
#include "search/row_text.h"

#include "base/text_encoding.h"

namespace hopp {
namespace {

constexpr uint32_t kFolderAttr = 0x10;
// The size check keeps the root "/" whole, while "/home/" becomes "/home".
std::string_view FolderWithoutSlash(std::string_view folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

}  // namespace

// Copies the parts from last to first, each followed by a slash: "a/b" gives "b/a/", and
// "/home/ann" gives "ann/home//", since the empty part before the leading slash gets one too.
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
  // Whole kilobytes, rounded down: 1023 bytes show as 0KB, 2048 as 2KB.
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
    // A caption that matches no known column adds nothing, so subItems can be shorter than
    // laterCaptions.
    if (auto text = ColumnText(caption, fields, settings)) texts.subItems.push_back(*text);
  }
  return texts;
}

}  // namespace hopp
