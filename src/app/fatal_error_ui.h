#pragma once
#include <functional>
#include <ostream>

namespace hopp {

// Runs the program's body; an exception that escapes it is reported on `errors` and, when the
// application object (and so a display) exists, in a message box, and the program then ends
// with status 1 instead of aborting without a word.
int RunReportingFatalErrors(const std::function<int()>& body, std::ostream& errors);

}  // namespace hopp
