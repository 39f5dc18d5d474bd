/*
 * Carries out switch actions on the main window. Each entry point parses its input and passes the
 * actions to RunSwitchActions with this object as target, which calls back into Execute and
 * Rebuild. The tokens of a start request are stored before its actions run and are cleared once
 * taken or when the last action is done.
 */
#include "app/window_commands_ui.h"

#include <QAction>
#include <memory>
#include <utility>

#include "app/hopp_main_ui.h"
#include "app/program_end_ui.h"
#include "app/switches.h"
#include "app/window_index.h"
#include "app/window_presence_ui.h"
#include "search/search_box_ui.h"

namespace hopp {

WindowCommands::WindowCommands(THoppMain& window) : window_(window) {}

void WindowCommands::WMCopyData(const std::string& text, HandoverReply reply) {
  // `std::function` needs a copyable callable, so the reply is moved behind a shared pointer that
  // every copy of the callback shares.
  auto answer = std::make_shared<HandoverReply>(std::move(reply));
  RunSwitchActions(ParseSwitches(text, SwitchSource::HandedOver), *this,
                   [answer] { answer->Done(); });
}

void WindowCommands::TakeStartRequest(const StartRequest& request, HandoverReply reply) {
  auto answer = std::make_shared<HandoverReply>(std::move(reply));
  // Set before the actions run, because the first of them may already show the window.
  startTokens_ = {request.activationToken, request.startupId};
  RunSwitchActions(ParseStartArguments(request.arguments), *this, [this, answer] {
    startTokens_ = {};  // single use: a later show of the window is not this start's
    answer->Done();
  });
}

void WindowCommands::HandleFirstStartSwitches(const std::vector<std::string>& args) {
  const std::string text = FirstStartSwitchText(args);
  // No other start waits for an answer here, so the completion callback is empty.
  if (!text.empty()) RunSwitchActions(ParseSwitches(text, SwitchSource::FirstStart), *this, {});
}

StartTokens WindowCommands::TakeStartTokens() {
  return std::exchange(startTokens_, {});
}

void WindowCommands::Execute(const SwitchAction& action) {
  switch (action.kind) {
    case SwitchAction::Kind::Show:
      window_.Presence().ShowWindow();
      break;
    case SwitchAction::Kind::ShowDontHide:
      window_.Presence().ShowWindow();
      window_.Menus().NDontHide->setChecked(true);
      // `setChecked` does not emit `triggered`, so the click handler is called explicitly, after
      // the check mark is set.
      window_.NDontHideClick();
      break;
    case SwitchAction::Kind::Search:
      if (action.searchText) window_.Edit1()->setText(QString::fromStdString(*action.searchText));
      // The search reads the box after any new text was put in, so "/s" without text repeats what
      // the box holds.
      window_.RunSearch(window_.Edit1()->text());
      window_.Presence().ShowWindow();
      break;
    case SwitchAction::Kind::SearchAll:
      window_.RunSearch(QString());
      window_.Presence().ShowWindow();
      break;
    case SwitchAction::Kind::Collapse:
      window_.Presence().Collapse();
      window_.Presence().Present();
      break;
    case SwitchAction::Kind::Rebuild:
      // Called this way, the rebuild reports its end to nobody, so no later action can wait for
      // it.
      Rebuild({});
      break;
    case SwitchAction::Kind::Toggle:
      window_.Presence().Toggle();
      break;
    case SwitchAction::Kind::Quit:
      window_.End().QuitByCommand();
      break;
  }
}

void WindowCommands::Rebuild(std::function<void()> ended) {
  window_.Index().RebuildWithoutSearch(std::move(ended));
}

}  // namespace hopp
