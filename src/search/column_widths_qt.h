#pragma once
#include <QFontMetrics>

#include "search/row_text.h"

namespace hopp {

// The Date column's width that shows the dates of `settings`' format whole in `metrics`: the
// widest of sample dates (every month and weekday, two-digit days, morning and evening hours),
// plus `insets` (the cell's margins).
int FittedDateColumnWidth(const QFontMetrics& metrics, const RowTextSettings& settings, int insets);

}  // namespace hopp
