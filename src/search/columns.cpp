/*
 * Turns the configured column names into column descriptions, and turns a column's caption back
 * into the sort order it stands for.
 */
#include "search/columns.h"

namespace hopp {

std::vector<ColumnSpec> BuildColumns(const std::vector<std::string>& useListNames,
                                     const std::array<int32_t, 6>& widths,
                                     const ColumnCaptions& captions) {
  // The name column is there from the start, so columns.back() below is valid even when the first
  // name is unknown.
  std::vector<ColumnSpec> columns{{captions.fileName, widths[0], false}};
  for (size_t i = 0; i < useListNames.size(); ++i) {
    const std::string& name = useListNames[i];
    if (name == "Path")
      columns.push_back({captions.path});
    else if (name == "Date")
      columns.push_back({captions.date});
    else if (name == "Size")
      columns.push_back({captions.size, kDefaultColumnWidth, true});
    else if (name == "Kind")
      columns.push_back({captions.kind});
    // Runs for unknown names too: with "Path", "X", "Date", Path first gets widths[1], then
    // widths[2] from "X", and Date gets widths[3]. From index 5 on, the default width applies.
    columns.back().width = i + 1 < widths.size() ? widths[i + 1] : kDefaultColumnWidth;
  }
  return columns;
}

// Captions are compared in this order, so if two are equal the earlier one wins.
std::optional<HitOrder> OrderForCaption(const std::string& caption,
                                        const ColumnCaptions& captions) {
  if (caption == captions.fileName) return HitOrder::Name;
  if (caption == captions.path) return HitOrder::Path;
  if (caption == captions.date) return HitOrder::Time;
  if (caption == captions.kind) return HitOrder::Kind;
  if (caption == captions.size) return HitOrder::Size;
  return std::nullopt;
}

}  // namespace hopp
