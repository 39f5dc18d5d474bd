/*
 * Runs switch actions in order and pauses at each rebuild: the callback given to the target keeps
 * the shared state alive and resumes the loop at the stored index.
 */
#include "app/switch_runner.h"

#include <memory>
#include <utility>

namespace hopp {
namespace {

struct PendingSwitches {
  std::vector<SwitchAction> actions;
  size_t next = 0;
  // A reference, so the target must outlive any rebuild still pending.
  SwitchTarget& target;
  std::function<void()> done;
};

void RunFrom(const std::shared_ptr<PendingSwitches>& pending) {
  while (pending->next < pending->actions.size()) {
    // `next` moves on before the action runs, so a resumed loop starts after the rebuild.
    const SwitchAction& action = pending->actions[pending->next++];
    if (action.kind == SwitchAction::Kind::Rebuild) {
      pending->target.Rebuild([pending] { RunFrom(pending); });
      return;
    }
    pending->target.Execute(action);
  }
  if (pending->done) std::exchange(pending->done, nullptr)();
}

}  // namespace

void RunSwitchActions(std::vector<SwitchAction> actions, SwitchTarget& target,
                      std::function<void()> done) {
  RunFrom(std::make_shared<PendingSwitches>(
      PendingSwitches{std::move(actions), 0, target, std::move(done)}));
}

}  // namespace hopp
