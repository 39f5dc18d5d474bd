#include "app/instance_start.h"

#include <algorithm>

#include "app/switches.h"
#include "base/errors.h"
#include "instance/instance_location.h"

namespace hopp {
namespace {

constexpr auto kRebuildWait = std::chrono::minutes(10);
constexpr auto kCommandWait = std::chrono::seconds(20);

std::string Duration(std::chrono::milliseconds wait) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
  if (seconds >= 120) return std::to_string(seconds / 60) + " minutes";
  return std::to_string(std::max<int64_t>(seconds, 1)) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

HandoverWait HandoverWaitFor(std::string_view handoverText) {
  const std::vector<SwitchAction> actions = ParseSwitches(handoverText, SwitchSource::HandedOver);
  const bool rebuilds = std::any_of(actions.begin(), actions.end(), [](const SwitchAction& a) {
    return a.kind == SwitchAction::Kind::Rebuild;
  });
  HandoverWait wait;
  wait.answerWithin = rebuilds ? kRebuildWait : kCommandWait;
  return wait;
}

int HandOverAndEnd(const InstanceLocation& location, std::string_view text, HandoverWait wait,
                   std::ostream& errors) {
  if (HandOver(location, text, wait) != HandoverResult::TimedOut) return 0;
  errors << "Hopp: the running copy did not answer within " << Duration(wait.answerWithin)
         << "; it may be hung. Quit it (or end its process) and start Hopp again.\n";
  return 1;
}

InstanceStart ClaimInstance(int argc, const char* const* argv, std::ostream& errors) {
  InstanceStart start;
  try {
    const InstanceLocation location = DefaultInstanceLocation();
    start.server = InstanceServer::TryClaim(location);
    if (!start.server) {
      const std::string text = HandoverTextOfThisStart(argc, argv);
      start.exitStatus = HandOverAndEnd(location, text, HandoverWaitFor(text), errors);
    }
  } catch (const UserError& e) {
    start.problem = e.what();
  }
  return start;
}

}  // namespace hopp
