#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "instance/instance_location.h"

namespace hopp {

enum class HandoverResult {
  Answered,  // the first copy has carried the commands out
  NoCopy,    // nobody listened within the connect time
  NoAnswer,  // the connection was dropped before the answer came
};

// A later start's hand-over: connects to the first copy (retrying for `connectFor`, as the
// first copy may still be setting up its socket), sends `text` as a frame of kind 1 and waits
// for the answer that follows its commands. There is no bound on that wait: a rebuild may
// take long, and a copy that dies closes the connection. A socket of another user is never
// written to. A text too large for one frame is not sent (NoAnswer).
HandoverResult HandOver(const InstanceLocation& location, std::string_view text,
                        std::chrono::milliseconds connectFor = std::chrono::seconds(5));

}  // namespace hopp
