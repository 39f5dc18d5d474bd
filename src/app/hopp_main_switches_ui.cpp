// THoppMain: the command-line switches of the first start and of later starts.
#include "app/hopp_main_ui.h"
#include "app/program_end_ui.h"
#include "app/switches.h"
#include "app/window_index.h"
#include "search/search_box_ui.h"

namespace hopp {

// The reply is moved into shared ownership because the callback is stored as a std::function,
// which must be copyable. It is answered through the end callback handed to RunSwitchActions, not
// when this method returns.
void THoppMain::WMCopyData(const std::string& text, HandoverReply reply) {
  auto answer = std::make_shared<HandoverReply>(std::move(reply));
  RunSwitchActions(ParseSwitches(text, SwitchSource::HandedOver), *this,
                   [answer] { answer->Done(); });
}

// The tokens are stored before the actions run, so that a window shown by one of them can use
// them, and cleared before the sender gets its answer.
void THoppMain::TakeStartRequest(const StartRequest& request, HandoverReply reply) {
  auto answer = std::make_shared<HandoverReply>(std::move(reply));
  startTokens_ = {request.activationToken, request.startupId};
  RunSwitchActions(ParseStartArguments(request.arguments), *this, [this, answer] {
    startTokens_ = {};  // single use: a later show of the window is not this start's
    answer->Done();
  });
}

// The end callback is empty, since no other process waits for an answer here.
void THoppMain::HandleFirstStartSwitches(const std::vector<std::string>& args) {
  const std::string text = FirstStartSwitchText(args);
  if (!text.empty()) RunSwitchActions(ParseSwitches(text, SwitchSource::FirstStart), *this, {});
}

void THoppMain::Execute(const SwitchAction& action) {
  switch (action.kind) {
    case SwitchAction::Kind::Show:
      ShowWindow();
      break;
    case SwitchAction::Kind::ShowDontHide:
      ShowWindow();
      menus_.NDontHide->setChecked(true);
      // setChecked emits toggled but not triggered, the signal the menu item is connected to, so
      // the handler is called by hand to pass the new state to the search box.
      NDontHideClick();
      break;
    case SwitchAction::Kind::Search:
      // Without a text in the switch, the search runs with what the box already holds; an empty
      // text that was given clears the box first.
      if (action.searchText) edit1_->setText(QString::fromStdString(*action.searchText));
      RunSearch(edit1_->text());
      ShowWindow();
      break;
    case SwitchAction::Kind::SearchAll:
      RunSearch(QString());
      ShowWindow();
      break;
    case SwitchAction::Kind::Collapse:
      Collapse();
      Present();
      break;
    case SwitchAction::Kind::Rebuild:
      Rebuild({});
      break;
    case SwitchAction::Kind::Toggle:
      Toggle();
      break;
    case SwitchAction::Kind::Quit:
      end_->QuitByCommand();
      break;
  }
}

void THoppMain::Rebuild(std::function<void()> ended) {
  index_->RebuildWithoutSearch(std::move(ended));
}

}  // namespace hopp
