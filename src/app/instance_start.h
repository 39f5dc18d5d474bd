#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/switches.h"
#include "instance/instance_client.h"
#include "instance/single_instance.h"
#include "instance/start_request.h"

namespace hopp {

// This start's part in the single-instance protocol.
struct InstanceStart {
  std::unique_ptr<InstanceServer> server;  // set: this is the first copy
  std::string problem;                     // why the first copy runs without taking hand-overs
  std::optional<int> exitStatus;           // set: a later start that is done; ends with it
};

// Takes the instance, or hands this start's request to the copy that holds it. "--quit" with
// no copy running ends at once: there is nothing to quit.
InstanceStart ClaimInstance(int argc, const char* const* argv, std::ostream& errors);

// This start's request: its arguments as the switch table reads them, and the start-up tokens
// that the desktop gave it (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID), when usable.
StartRequest StartRequestOfThisStart(int argc, const char* const* argv);

// How long a later start waits for the first copy: long enough for a rebuild when one of the
// actions asks for it, short otherwise.
HandoverWait HandoverWaitFor(const std::vector<SwitchAction>& actions);

// Whether `request` needs a start request (kind 2): it carries a start-up token or a long
// option that no switch stands for. Otherwise its switches travel as the kind-1 text.
bool NeedsStartRequest(const StartRequest& request);

// Hands `request` over, as the kind-1 text that begins with `programPath` when it needs no
// start request; the exit status of this start. A first copy that does not answer in time is
// reported on `errors` and ends the start with status 1. As on a first start of a copy that is
// just starting or ending, a copy that takes nothing ends the start quietly with 0. After
// "--quit" the start ends once the first copy has; one that has not ended within a few seconds
// is reported on `errors` and ends the start with status 1.
int HandOverAndEnd(const InstanceLocation& location, const std::string& programPath,
                   const StartRequest& request, std::ostream& errors,
                   std::optional<HandoverWait> wait = std::nullopt);

}  // namespace hopp
