#pragma once
#include <QObject>
#include <functional>
#include <string>

#include "instance/single_instance.h"

namespace hopp {

// Brings the hand-overs that the server's listener thread reads to the thread this object
// lives on (the UI thread), where `handler` runs them: the window's hand-over commands. The handler
// answers through the reply when the commands are done, at once or later (after a running
// rebuild); dropping the reply ends the sender unanswered.
class HandoverReceiver : public QObject {
 public:
  using Handler = std::function<void(const std::string& text, HandoverReply reply)>;
  using StartHandler = std::function<void(const StartRequest& request, HandoverReply reply)>;

  // Starts the server's listener; start requests go to `startHandler`. Queries go to `onQuery`
  // on the listener's thread, never through this thread.
  HandoverReceiver(InstanceServer& server, Handler handler, StartHandler startHandler = {},
                   InstanceServer::QueryHandler onQuery = {}, QObject* parent = nullptr);
  // Stops the listener; hand-overs not yet run are dropped unanswered.
  ~HandoverReceiver() override;

 private:
  InstanceServer& server_;
  Handler handler_;
  StartHandler startHandler_;
};

}  // namespace hopp
