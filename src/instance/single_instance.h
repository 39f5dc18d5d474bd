#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/unique_fd.h"
#include "instance/handover_frame.h"
#include "instance/instance_location.h"
#include "instance/start_request.h"

namespace hopp {

// The answer a second copy waits for. Move-only; whoever holds it answers once with Done()
// after the handed-over commands have been carried out (a rebuild included). Dropping it
// without Done() closes the connection: the sender then ends without an answer.
class HandoverReply {
 public:
  HandoverReply() = default;
  // `slot` is released (destroyed) once the connection is closed.
  explicit HandoverReply(UniqueFd connection, std::shared_ptr<void> slot = {})
      : fd_(std::move(connection)), slot_(std::move(slot)) {}
  HandoverReply(HandoverReply&&) noexcept = default;
  HandoverReply& operator=(HandoverReply&& other) noexcept;
  ~HandoverReply() { Close(); }

  // Tells the sender that the commands are done and closes the connection. Safe on any
  // thread; does nothing the second time. Never blocks.
  void Done();

 private:
  void Close();
  UniqueFd fd_;
  std::shared_ptr<void> slot_;
};

// How the listener treats its peers.
struct ServerLimits {
  // A peer that sends no complete frame within this time is dropped unanswered.
  std::chrono::milliseconds frameTimeout = std::chrono::seconds(5);
  // Peers served at once, those being read and those whose reply is still out (a rebuild may
  // hold them); further connections wait in the socket's backlog until one is done.
  size_t maxPeers = 64;
};

// The first copy's hold on the per-user instance: the flock on the lock file, kept for the
// whole life of the object, and the listening socket. The destructor stops listening, removes
// the socket and releases the lock.
class InstanceServer {
 public:
  // Runs on the listener thread for every complete hand-over text from a peer of this user.
  using HandoverHandler = std::function<void(std::string text, HandoverReply reply)>;
  // Runs on the listener thread for every valid start request (kind 2) from such a peer.
  using StartHandler = std::function<void(StartRequest request, HandoverReply reply)>;
  // Runs on the listener thread for a complete query frame (kind 3) from a peer of this user.
  // It takes the connection; `slot` counts against ServerLimits::maxPeers until released.
  using QueryHandler =
      std::function<void(HandoverFrame frame, UniqueFd connection, std::shared_ptr<void> slot)>;

  // Takes the instance when no other copy holds it: removes a socket left by a crashed copy
  // and listens. nullptr when another copy holds it. Throws UserError when the instance
  // files cannot be made, or the lock file is not a plain file of this user.
  static std::unique_ptr<InstanceServer> TryClaim(const InstanceLocation& location);

  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // Starts the listener thread. Until then connections wait in the socket's backlog, so a
  // second copy that starts while this one is still starting up is served afterwards.
  // Frames of another kind, malformed or oversized frames, start requests of another version,
  // peers of another user and peers too slow for `limits.frameTimeout` are dropped unanswered;
  // so are start requests when `startHandler` is empty and query frames without `onQuery`.
  void Start(HandoverHandler handler, ServerLimits limits = {}, StartHandler startHandler = {},
             QueryHandler onQuery = {});

  // Stops the listener thread (joined: no handler runs after this returns). Replies already
  // handed out stay valid.
  void Stop();

  const InstanceLocation& Location() const { return location_; }

 private:
  struct Wakeup;

  InstanceServer(InstanceLocation location, UniqueFd lock, UniqueFd listening);
  void Listen(ServerLimits limits);

  InstanceLocation location_;
  UniqueFd lock_;
  UniqueFd listening_;
  // Shared with the replies handed out, which wake the listener when they free a slot.
  std::shared_ptr<Wakeup> wakeup_;
  std::atomic<bool> stopping_ = false;
  HandoverHandler handler_;
  StartHandler startHandler_;
  QueryHandler queryHandler_;
  std::thread listener_;
};

}  // namespace hopp
