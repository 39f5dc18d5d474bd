#include "instance/instance_receiver_qt.h"

#include <QMetaObject>
#include <memory>

namespace hopp {

HandoverReceiver::HandoverReceiver(InstanceServer& server, Handler handler,
                                   InstanceServer::QueryHandler onQuery, QObject* parent)
    : QObject(parent), server_(server), handler_(std::move(handler)) {
  const auto handOver = [this](std::string text, HandoverReply reply) {
    // Queued functors must be copyable; the reply is not, so it travels in a shared box.
    auto box = std::make_shared<HandoverReply>(std::move(reply));
    QMetaObject::invokeMethod(
        this, [this, text = std::move(text), box] { handler_(text, std::move(*box)); },
        Qt::QueuedConnection);
  };
  server_.Start(handOver, {}, std::move(onQuery));
}

HandoverReceiver::~HandoverReceiver() {
  server_.Stop();
}

}  // namespace hopp
