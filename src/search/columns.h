#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/hit_orders.h"
#include "search/row_text.h"

namespace hopp {

// The result list's first column always shows the name; the others follow the settings.
inline constexpr int kNameColumn = 0;

struct ColumnSpec {
  std::string caption;
  int32_t width = 150;
  bool rightAligned = false;
};

inline constexpr int32_t kDefaultColumnWidth = 150;

// The result list's columns: the name first, then one per known name of `useListNames`
// ("Path", "Date", "Size", "Kind"). Position i of the list hands width i + 1 to the column
// added last, so an unknown name gives its width to the column before it.
std::vector<ColumnSpec> BuildColumns(const std::vector<std::string>& useListNames,
                                     const std::array<int32_t, 6>& widths,
                                     const ColumnCaptions& captions);

// The order a column's caption selects; none for an unknown caption.
std::optional<HitOrder> OrderForCaption(const std::string& caption, const ColumnCaptions& captions);

}  // namespace hopp
