#pragma once
#include <functional>
#include <vector>

#include "app/switches.h"

namespace hopp {

// What the main window offers the switch handler.
class SwitchTarget {
 public:
  virtual ~SwitchTarget() = default;
  // Every action but Rebuild, carried out before returning.
  virtual void Execute(const SwitchAction& action) = 0;
  // Starts a rebuild, or, when one is running already, starts none and waits for that one;
  // calls `ended` on the window's thread once the running or new rebuild has ended.
  virtual void Rebuild(std::function<void()> ended) = 0;
};

// HandleSwitches: carries the actions out in order. A rebuild holds back the actions after it
// until it has ended, so "/r" followed by "/sword" searches the new index, as a rebuild that
// ran inside the handler would. `done` runs after the last action (at once when there are no
// rebuilds), for instance to answer the second copy.
void RunSwitchActions(std::vector<SwitchAction> actions, SwitchTarget& target,
                      std::function<void()> done);

}  // namespace hopp
