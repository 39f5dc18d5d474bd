#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hopp {

class SpecialFolders;

struct SpinRange {
  int32_t min;
  int32_t max;
};
inline constexpr SpinRange kCheckMemoryTimeRange{1, 120};
inline constexpr SpinRange kCheckSleepTimeRange{1, 120};
inline constexpr SpinRange kCpuUsageRange{0, 100};

// The number a spin field's text stands for: pulled into `range` when one is given; a text that
// is no number (or out of int32_t) reads as the minimum, 0 without a range.
int32_t SpinValue(std::string_view text, std::optional<SpinRange> range);

// Whether `text` may stand in a spin field: digits, "+" and "-" only.
bool IsSpinText(std::string_view text);

// Whole mebibytes, rounded down, followed by "MB".
std::string MebibyteText(uint64_t bytes);

// The Timer page's figures from the text of /proc/meminfo: used (total minus available), free
// (available) and total physical memory; "0MB" for a figure the text does not give.
struct MemoryFigureTexts {
  std::string Using;
  std::string Free;
  std::string Total;
  bool operator==(const MemoryFigureTexts&) const = default;
};
MemoryFigureTexts MemoryFigures(std::string_view meminfo);

// The number of entries of the special-folder list, and the folder of entry `index` (desktop,
// documents, "/usr", "/usr/bin", data home, fonts, desktop, home). No entry chosen (-1) gives
// "". UserError when the folder cannot be found.
inline constexpr int kSpecialFolderEntries = 8;
std::string SpecialFolderOfEntry(int index, SpecialFolders& folders);

// The folder list's text with `line` put in front as its first line.
std::string WithFirstLine(const std::string& text, const std::string& line);
// The folder list's text with `line` added as its last line.
std::string WithLastLine(const std::string& text, const std::string& line);

// The date formats from the list editor's text, one per line, blank lines left out; a text
// without any format keeps `current`.
std::vector<std::string> EditedFormatList(std::string_view text,
                                          const std::vector<std::string>& current);

}  // namespace hopp
