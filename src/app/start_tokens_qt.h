#pragma once
#include <string>

class QWindow;

namespace hopp {

// The start-up tokens of a later start, which let its window come to the front.
struct StartTokens {
  std::string activationToken;  // Wayland: xdg-activation
  std::string startupId;        // X11: start-up notification
  bool Empty() const { return activationToken.empty() && startupId.empty(); }
};

// Before `window` is shown or raised for the start: on X11 it gets the start's id
// (_NET_STARTUP_ID) and the time of the user's action (_NET_WM_USER_TIME).
void PrepareActivation(QWindow& window, const StartTokens& tokens);

// After it was shown: the activation is asked for with the start's token (xdg-activation on
// Wayland, _NET_ACTIVE_WINDOW with the action's time on X11), and on X11 the launcher's
// start-up feedback is ended.
void CompleteActivation(QWindow& window, const StartTokens& tokens);

}  // namespace hopp
