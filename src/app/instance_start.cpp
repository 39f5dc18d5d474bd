/*
 * Decides whether this start becomes the running copy or passes its command line to the one
 * already there. ClaimInstance parses the arguments once and tries to claim the instance location.
 * If that fails, the hand-over goes out as a start request or as plain text, and its result
 * becomes the exit status. The caller gets back a server to go on with, an exit status to end
 * with, or the text of an error.
 */
#include "app/instance_start.h"

#include <algorithm>
#include <cstdlib>

#include "app/switches.h"
#include "base/errors.h"
#include "instance/instance_location.h"

namespace hopp {
namespace {

constexpr auto kRebuildWait = std::chrono::minutes(10);
constexpr auto kCommandWait = std::chrono::seconds(20);

// Minutes are used from 120 seconds on and rounded down: 150 seconds gives "2 minutes", 119
// seconds stays "119 seconds".
std::string Duration(std::chrono::milliseconds wait) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
  if (seconds >= 120) return std::to_string(seconds / 60) + " minutes";
  return std::to_string(std::max<int64_t>(seconds, 1)) + (seconds == 1 ? " second" : " seconds");
}

bool Has(const std::vector<SwitchAction>& actions, SwitchAction::Kind kind) {
  return std::any_of(actions.begin(), actions.end(),
                     [kind](const SwitchAction& a) { return a.kind == kind; });
}

// A token that cannot travel is left behind: the window then comes up without it.
std::string UsableToken(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an unusable token both become empty, which NeedsStartRequestWith takes
  // as no token.
  return value != nullptr && IsUsableStartToken(value) ? value : "";
}

// The hand-over, with the actions parsed once from `request.arguments`.
bool NeedsStartRequestWith(const StartRequest& request, const std::vector<SwitchAction>& actions) {
  // One token is enough, and so is Quit or Toggle without any; other starts are sent as text made
  // from the program path and the arguments.
  return !request.activationToken.empty() || !request.startupId.empty() ||
         Has(actions, SwitchAction::Kind::Quit) || Has(actions, SwitchAction::Kind::Toggle);
}

int HandOverWith(const InstanceLocation& location, const std::string& programPath,
                 const StartRequest& request, const std::vector<SwitchAction>& actions,
                 std::ostream& errors, std::optional<HandoverWait> wait) {
  // A wait given by the caller wins over the one derived from the actions.
  if (!wait) wait = HandoverWaitFor(actions);
  const HandoverResult result =
      NeedsStartRequestWith(request, actions)
          ? HandOverStart(location, request, *wait)
          : HandOver(location, HandoverText(programPath, request.arguments), *wait);
  // "--quit" returns once the copy has ended, so that a script may start Hopp again at once.
  if (result == HandoverResult::Answered && Has(actions, SwitchAction::Kind::Quit) &&
      !AwaitInstanceEnd(location, wait->endWithin)) {
    errors << "Hopp: the running copy was asked to quit but has not ended within "
           << Duration(wait->endWithin)
           << "; it may be asking something on screen, or be hung. Answer it, or end its "
              "process.\n";
    return 1;
  }
  // A quit whose copy has ended in time also gets here and gives 0; of the hand-over results, only
  // TimedOut makes the start fail.
  if (result != HandoverResult::TimedOut) return 0;
  errors << "Hopp: the running copy did not answer within " << Duration(wait->answerWithin)
         << "; it may be hung. Quit it (or end its process) and start Hopp again.\n";
  return 1;
}

}  // namespace

// One Rebuild among the actions raises the wait for the whole hand-over from 20 seconds to 10
// minutes. Only answerWithin is chosen here; endWithin, which limits the wait after a quit, keeps
// its default.
HandoverWait HandoverWaitFor(const std::vector<SwitchAction>& actions) {
  HandoverWait wait;
  wait.answerWithin = Has(actions, SwitchAction::Kind::Rebuild) ? kRebuildWait : kCommandWait;
  return wait;
}

StartRequest StartRequestOfThisStart(int argc, const char* const* argv) {
  StartRequest request;
  request.activationToken = UsableToken("XDG_ACTIVATION_TOKEN");
  request.startupId = UsableToken("DESKTOP_STARTUP_ID");
  request.arguments = CommandLineArguments(argc, argv);
  return request;
}

bool NeedsStartRequest(const StartRequest& request) {
  return NeedsStartRequestWith(request, ParseStartArguments(request.arguments));
}

// For callers that have only the request; ClaimInstance calls HandOverWith directly, as it has
// already parsed the actions.
int HandOverAndEnd(const InstanceLocation& location, const std::string& programPath,
                   const StartRequest& request, std::ostream& errors,
                   std::optional<HandoverWait> wait) {
  return HandOverWith(location, programPath, request, ParseStartArguments(request.arguments),
                      errors, wait);
}

InstanceStart ClaimInstance(int argc, const char* const* argv, std::ostream& errors) {
  InstanceStart start;
  const StartRequest request = StartRequestOfThisStart(argc, argv);
  try {
    const std::vector<SwitchAction> actions = ParseStartArguments(request.arguments);
    const InstanceLocation location = DefaultInstanceLocation();
    // No server means that the location could not be claimed, so the command line is handed over
    // instead.
    start.server = InstanceServer::TryClaim(location);
    if (!start.server) {
      start.exitStatus = HandOverWith(location, ProgramPath(argc > 0 ? argv[0] : nullptr), request,
                                      actions, errors, std::nullopt);
    } else if (Has(actions, SwitchAction::Kind::Quit)) {
      // There was no running copy to quit, so the claim just made is given up and the start ends
      // with success.
      start.server.reset();
      start.exitStatus = 0;
    }
  } catch (const UserError& e) {
    // A UserError from parsing, claiming or handing over ends up here as text, with no server and
    // no exit status assigned.
    start.problem = e.what();
  }
  return start;
}

}  // namespace hopp
