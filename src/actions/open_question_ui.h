#pragma once
#include <optional>

#include "actions/open_question.h"

class QWidget;

namespace hopp {

// Asks `question` over `parent` and waits for the answer; true when the user goes ahead, and
// at once when there is no question. "Cancel" is the default, so that a key held down does
// not answer for the user.
bool GoAheadAfter(QWidget* parent, const std::optional<OpenQuestion>& question);

}  // namespace hopp
