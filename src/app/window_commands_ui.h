#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/start_tokens_qt.h"
#include "app/switch_runner.h"
#include "instance/single_instance.h"
#include "instance/start_request.h"

namespace hopp {

class THoppMain;

// The switches of the first start and what later starts hand over, carried out on the search
// window through its commands. A later start's tokens wait here for the window's next Present.
class WindowCommands : public SwitchTarget {
 public:
  explicit WindowCommands(THoppMain& window);

  // A later start's command line: its switches are carried out, then `reply` answers it.
  void WMCopyData(const std::string& text, HandoverReply reply);
  // A later start's request: its start-up tokens bring the window to the front when it is
  // shown, then its actions are carried out and `reply` answers it.
  void TakeStartRequest(const StartRequest& request, HandoverReply reply);
  // The first start's own switches, run once the first rebuild has ended.
  void HandleFirstStartSwitches(const std::vector<std::string>& args);
  // The tokens of the later start being served, handed out once: a second show is not that
  // start's.
  StartTokens TakeStartTokens();

  // SwitchTarget
  void Execute(const SwitchAction& action) override;
  void Rebuild(std::function<void()> ended) override;

 private:
  THoppMain& window_;
  StartTokens startTokens_;
};

}  // namespace hopp
