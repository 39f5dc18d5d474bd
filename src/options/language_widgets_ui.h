#pragma once
#include <span>

#include "options/language_table.h"

class QObject;

namespace hopp {

class LanguageFile;

// Applies the rows of `rows` to the actions and widgets below `root`, found by object name:
// captions and hints of buttons of every kind, labels, group boxes, tab pages and menu items;
// entries of a combo box, column headers of a tree, lines of a label (emptied before entry or
// line 0). A row whose object `root` does not hold, and slot and filter rows, change nothing.
// Nothing below the objects of `frames` is searched: a frame takes its own rows, and its
// widgets may share names with the window's ("BtnAdd").
void ApplyLanguageToWidgets(const LanguageFile& language, std::span<const LanguageRow> rows,
                            QObject& root, std::span<QObject* const> frames = {});

}  // namespace hopp
