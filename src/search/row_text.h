#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/day_format.h"

namespace hopp {

// The captions by which the result list's columns are recognised (language slots FileName,
// Path, Date, Size, Kind). Compared exactly, case-sensitively.
struct ColumnCaptions {
  std::string fileName = "Name";
  std::string path = "Path";
  std::string date = "Date";
  std::string size = "Size";
  std::string kind = "Kind";
};

// What a row shows of one hit, as the index holds it.
struct RowFields {
  std::string_view name;    // on-disk name bytes
  std::string_view folder;  // on-disk folder path ending with "/"
  int64_t timeNs = 0;       // modification time, nanoseconds since the epoch
  int64_t size = 0;
  uint32_t attr = 0;
  std::string_view typeName;
};

struct RowTextSettings {
  ColumnCaptions captions;
  bool useReverseDirectory = true;
  std::string dayFormat{kDefaultDayFormat};
  DayLocale dayLocale = EnglishDayLocale();
};

// The folder innermost first, each component followed by "/": /home/ann/docs gives
// docs/ann/home//, the root gives //.
std::string ReversePathText(std::string_view folder);

// The Path column: the folder without its trailing "/" (the root keeps it), reversed when
// asked, decoded for display.
std::string PathColumnText(std::string_view folder, bool useReverseDirectory);

// The Size column: whole KiB, truncated, followed by "KB"; a folder shows 0KB.
std::string SizeColumnText(int64_t size, uint32_t attr);

// The text of a column after the first, chosen by its caption; none for an unknown caption.
std::optional<std::string> ColumnText(std::string_view caption, const RowFields& fields,
                                      const RowTextSettings& settings);

struct RowTexts {
  std::string caption;                // the first column: the name
  std::vector<std::string> subItems;  // one per later column whose caption is known
};

// The texts of one row. A column with an unknown caption adds no sub-item, so the texts after
// it move one column to the left.
RowTexts BuildRowTexts(const RowFields& fields, std::span<const std::string> laterCaptions,
                       const RowTextSettings& settings);

}  // namespace hopp
