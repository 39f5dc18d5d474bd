#pragma once
#include <QKeySequence>
#include <QList>
#include <string_view>

namespace hopp {

// The key sequences of a command row's shortcut text (ParseCommandShortcut); empty when the
// text names no shortcut. "Enter" stands for both Return and the keypad's Enter.
QList<QKeySequence> CommandKeySequences(std::string_view shortcutText);

}  // namespace hopp
