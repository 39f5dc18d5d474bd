#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "instance/instance_location.h"
#include "instance/start_request.h"

namespace hopp {

enum class HandoverResult {
  Answered,  // the first copy has carried the commands out
  NoCopy,    // nobody listened within the connect time, or the listener is another user's
  NoAnswer,  // the connection was dropped before the answer came
  TimedOut,  // the first copy took the connection but did not answer in time
};

struct HandoverWait {
  // The first copy may still be setting up its socket: connecting is retried this long.
  std::chrono::milliseconds connectFor = std::chrono::seconds(5);
  // From the connection on: sending the text and the first copy carrying it out.
  std::chrono::milliseconds answerWithin = std::chrono::seconds(20);
  // After "--quit" was answered: the first copy saving its files and ending.
  std::chrono::milliseconds endWithin = std::chrono::seconds(10);
};

// A later start's hand-over: connects to the first copy, sends `text` as a frame of kind 1
// and waits for the answer that follows its commands. A socket of another user is never
// written to. A text too large for one frame is not sent (NoAnswer).
HandoverResult HandOver(const InstanceLocation& location, std::string_view text,
                        HandoverWait wait = {});

// The same with a start request (kind 2): tokens and long options travel with the arguments.
// A request that does not fit one frame is not sent (NoAnswer).
HandoverResult HandOverStart(const InstanceLocation& location, const StartRequest& request,
                             HandoverWait wait = {});

// After an answered "--quit": waits until the first copy has ended (its lock is free) or
// `within` has passed; true when it has ended.
bool AwaitInstanceEnd(const InstanceLocation& location, std::chrono::milliseconds within);

}  // namespace hopp
