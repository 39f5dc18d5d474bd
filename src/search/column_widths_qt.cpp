/*
 * Finds the width by formatting and measuring 24 sample dates, since name lengths and digit widths
 * depend on locale and font.
 */
#include "search/column_widths_qt.h"

#include <QString>
#include <algorithm>

#include "search/day_format.h"

namespace hopp {

int FittedDateColumnWidth(const QFontMetrics& metrics, const RowTextSettings& settings,
                          int insets) {
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    // Both hours read 10 on a 12-hour clock, so each half of the day is measured with two digits.
    for (int hour : {10, 22}) {
      DayTime sample;
      sample.year = 2000;
      sample.month = month;
      sample.day = 28;
      // Gives 1 to 6, 0, then 1 to 5, so twelve months meet all seven weekdays.
      sample.weekday = month % 7;
      sample.hour = hour;
      sample.minute = 58;
      sample.second = 58;
      const std::string text = FormatDayTime(settings.dayFormat, sample, settings.dayLocale);
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    }
  }
  return widest + insets;
}

}  // namespace hopp
