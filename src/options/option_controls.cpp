/*
 * Turns text typed into option fields into usable values, and memory figures and folder entries
 * into text. The functions keep no state, and unusable input mostly gets a fallback: the minimum,
 * "0MB", an empty path or the current formats. IsSpinText merely filters characters, while
 * SpinValue decides what number the text gives.
 */
#include "options/option_controls.h"

#include <algorithm>
#include <charconv>

#include "actions/command_editor_rows.h"
#include "shell/memory_status.h"
#include "shell/shell_services.h"

namespace hopp {

// An empty text and "1-2" pass as well, so true does not mean that the text is a number.
bool IsSpinText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; });
}

int32_t SpinValue(std::string_view text, std::optional<SpinRange> range) {
  const int32_t minimum = range ? range->min : 0;
  // from_chars accepts "-" but not "+", hence the removal: "+15" gives 15.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Leftover characters count as failure, so "1-2" gives the minimum and not 1. With the range 1
  // to 120, "200" is clamped to 120, but a number too large for int32_t gives 1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return minimum;
  return range ? std::clamp(value, range->min, range->max) : value;
}

std::string MebibyteText(uint64_t bytes) {
  return std::to_string(bytes / 1'048'576) + "MB";
}

MemoryFigureTexts MemoryFigures(std::string_view meminfo) {
  const std::optional<uint64_t> total = TotalMemoryBytes(meminfo);
  const std::optional<uint64_t> available = AvailableMemoryBytes(meminfo);
  MemoryFigureTexts texts{"0MB", "0MB", "0MB"};
  if (available) texts.Free = MebibyteText(*available);
  if (total) texts.Total = MebibyteText(*total);
  // The unsigned difference would wrap if available exceeded total, so that case shows 0.
  if (total && available) texts.Using = MebibyteText(*total > *available ? *total - *available : 0);
  return texts;
}

std::string SpecialFolderOfEntry(int index, SpecialFolders& folders) {
  switch (index) {
    case 0:
      return folders.GetSpecialFolderPath(SpecialFolder::Desktop);
    case 1:
      return folders.GetSpecialFolderPath(SpecialFolder::Personal);
    case 2:
      return "/usr";
    case 3:
      return "/usr/bin";
    case 4:
      return folders.GetSpecialFolderPath(SpecialFolder::AppData);
    case 5:
      return folders.GetSpecialFolderPath(SpecialFolder::Fonts);
    case 6:
      return folders.GetSpecialFolderPath(SpecialFolder::DesktopDirectory);
    case 7:
      return folders.GetSpecialFolderPath(SpecialFolder::Favorites);
    default:
      return {};
  }
}

std::string WithFirstLine(const std::string& text, const std::string& line) {
  return line + "\n" + text;
}

// The result does not gain a final newline: with line "b", both "a" and "a\n" become "a\nb".
std::string WithLastLine(const std::string& text, const std::string& line) {
  if (text.empty()) return line;
  return text + (text.back() == '\n' ? "" : "\n") + line;
}

std::vector<std::string> EditedFormatList(std::string_view text,
                                          const std::vector<std::string>& current) {
  std::vector<std::string> formats;
  // Blank means only spaces and tabs; a kept line is not trimmed.
  for (std::string& line : SplitTextLines(text))
    if (line.find_first_not_of(" \t") != std::string::npos) formats.push_back(std::move(line));
  return formats.empty() ? current : formats;
}

}  // namespace hopp
