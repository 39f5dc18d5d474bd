#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "instance/instance_location.h"

namespace hopp {

// The answer a second copy waits for. Move-only; whoever holds it answers once with Done()
// after the handed-over commands have been carried out (a rebuild included). Dropping it
// without Done() closes the connection: the sender then ends without an answer.
class HandoverReply {
 public:
  HandoverReply() = default;
  explicit HandoverReply(int connection) : fd_(connection) {}
  HandoverReply(HandoverReply&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  HandoverReply& operator=(HandoverReply&& other) noexcept;
  HandoverReply(const HandoverReply&) = delete;
  HandoverReply& operator=(const HandoverReply&) = delete;
  ~HandoverReply() { Close(); }

  // Tells the sender that the commands are done and closes the connection. Safe on any
  // thread; does nothing the second time. Never blocks.
  void Done();

 private:
  void Close();
  int fd_ = -1;
};

// Only the user who runs this copy may hand commands over.
bool PeerMayHandOver(uid_t peerUid, uid_t ownUid);

// The first copy's hold on the per-user instance: the flock on the lock file, kept for the
// whole life of the object, and the listening socket. The destructor stops listening, removes
// the socket and releases the lock.
class InstanceServer {
 public:
  // Runs on the listener thread for every complete hand-over text from a peer of this user.
  using HandoverHandler = std::function<void(std::string text, HandoverReply reply)>;

  // Takes the instance when no other copy holds it: removes a socket left by a crashed copy
  // and listens. nullptr when another copy holds it. Throws UserError when the instance
  // files cannot be made.
  static std::unique_ptr<InstanceServer> TryClaim(const InstanceLocation& location);

  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // Starts the listener thread. Until then connections wait in the socket's backlog, so a
  // second copy that starts while this one is still starting up is served afterwards.
  // Frames of another kind, malformed or oversized frames, peers of another user and
  // connections that send no complete frame within `frameTimeout` are dropped unanswered.
  void Start(HandoverHandler handler,
             std::chrono::milliseconds frameTimeout = std::chrono::seconds(5));

  // Stops the listener thread (joined: no handler runs after this returns). Replies already
  // handed out stay valid.
  void Stop();

  const InstanceLocation& Location() const { return location_; }

 private:
  InstanceServer(InstanceLocation location, int lockFd, int listenFd);
  void Listen(std::chrono::milliseconds frameTimeout);

  InstanceLocation location_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  HandoverHandler handler_;
  std::thread listener_;
};

}  // namespace hopp
