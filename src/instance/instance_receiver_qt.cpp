/*
 * Moves hand-overs from the server's listener thread to this object's thread as queued calls, each
 * carrying its reply along. Queries skip that step and are answered by `onQuery` directly.
 */
#include "instance/instance_receiver_qt.h"

#include <QMetaObject>
#include <memory>

namespace hopp {

HandoverReceiver::HandoverReceiver(InstanceServer& server, Handler handler,
                                   StartHandler startHandler, InstanceServer::QueryHandler onQuery,
                                   QObject* parent)
    : QObject(parent),
      server_(server),
      handler_(std::move(handler)),
      startHandler_(std::move(startHandler)) {
  // Queued functors must be copyable; the reply is not, so it travels in a shared box.
  auto onText = [this](std::string text, HandoverReply reply) {
    auto box = std::make_shared<HandoverReply>(std::move(reply));
    QMetaObject::invokeMethod(
        this, [this, text = std::move(text), box] { handler_(text, std::move(*box)); },
        Qt::QueuedConnection);
  };
  // Stays empty without a start handler, as a queued call to an empty startHandler_ would throw.
  InstanceServer::StartHandler onStart;
  if (startHandler_) {
    onStart = [this](StartRequest request, HandoverReply reply) {
      auto box = std::make_shared<HandoverReply>(std::move(reply));
      QMetaObject::invokeMethod(
          this,
          [this, request = std::move(request), box] { startHandler_(request, std::move(*box)); },
          Qt::QueuedConnection);
    };
  }
  // Comes last, since hand-overs may arrive from here on and need the handlers in place.
  server_.Start(std::move(onText), {}, std::move(onStart), std::move(onQuery));
}

HandoverReceiver::~HandoverReceiver() {
  // Stops while the handlers still exist: the functors given to Start reach them through `this`.
  server_.Stop();
}

}  // namespace hopp
