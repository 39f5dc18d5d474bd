#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "instance/instance_client.h"
#include "instance/single_instance.h"

namespace hopp {

// This start's part in the single-instance protocol.
struct InstanceStart {
  std::unique_ptr<InstanceServer> server;  // set: this is the first copy
  std::string problem;                     // why the first copy runs without taking hand-overs
  std::optional<int> exitStatus;           // set: a later start that is done; ends with it
};

// Takes the instance, or hands this start's switches to the copy that holds it.
InstanceStart ClaimInstance(int argc, const char* const* argv, std::ostream& errors);

// How long a later start waits for the first copy: long enough for a rebuild when one of its
// switches asks for it, short otherwise.
HandoverWait HandoverWaitFor(std::string_view handoverText);

// Hands `text` over; the exit status of this start. A first copy that does not answer in time
// is reported on `errors` and ends the start with status 1. As on a first start of a copy that
// is just starting or ending, a copy that takes nothing ends the start quietly with 0.
int HandOverAndEnd(const InstanceLocation& location, std::string_view text, HandoverWait wait,
                   std::ostream& errors);

}  // namespace hopp
