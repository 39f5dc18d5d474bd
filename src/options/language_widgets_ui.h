#pragma once
#include <span>

#include "options/language_table.h"

class QObject;

namespace hopp {

class LanguageFile;

inline constexpr char kLanguageFrame[] = "hoppLanguageFrame";

// Applies the rows of `rows` to the actions and widgets below `root`, found by object name:
// captions and hints of buttons of every kind, labels, group boxes, tab pages and menu items,
// and as a caption the kLanguageText of any other object;
// entries of a combo box, column headers of a tree, lines of a label (emptied before entry or
// line 0). A row whose object `root` does not hold, and slot and filter rows, change nothing.
// Objects inside a frame below `root` (an object with kLanguageFrame set) belong to that
// frame's own rows, so a frame's "BtnReLoad" never takes the text of its dialog's.
void ApplyLanguageToWidgets(const LanguageFile& language, std::span<const LanguageRow> rows,
                            QObject& root);

}  // namespace hopp
