#pragma once
#include <span>

#include "options/language_table.h"

class QObject;

namespace hopp {

class LanguageFile;

// Applies the caption and hint rows of `rows` to the actions and widgets below `root`, found by
// object name: buttons of every kind, labels, group boxes and menu items. A row whose object
// `root` does not hold, and rows of other properties, change nothing here.
void ApplyLanguageToWidgets(const LanguageFile& language, std::span<const LanguageRow> rows,
                            QObject& root);

}  // namespace hopp
