#include "instance/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/errors.h"
#include "instance/handover_frame.h"

namespace hopp {
namespace {

using Clock = std::chrono::steady_clock;

// A peer that opens connections and sends nothing must not pile up descriptors.
constexpr size_t kMaxPendingConnections = 16;

[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path) {
  throw UserError(what + " " + path + ": " + std::strerror(errno));
}

int ListenAt(const std::string& socketPath) {
  // We hold the lock, so any socket file here is left over from a copy that died.
  if (unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
    ThrowSystemError("Cannot remove the old instance socket", socketPath);
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) ThrowSystemError("Cannot create the instance socket", socketPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      chmod(socketPath.c_str(), 0600) != 0 || listen(fd, SOMAXCONN) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    ThrowSystemError("Cannot listen on the instance socket", socketPath);
  }
  return fd;
}

bool PeerIsOwnUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
         PeerMayHandOver(peer.uid, getuid());
}

struct Connection {
  int fd;
  Clock::time_point deadline;
  std::string received;
};

enum class ReadOutcome { Waiting, Drop, Delivered };

// Reads what the peer has sent so far; hands a complete, valid hand-over to the handler.
ReadOutcome ReadFrom(Connection& connection, const InstanceServer::HandoverHandler& handler) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = recv(connection.fd, chunk, sizeof(chunk), 0);
    if (got == 0) return ReadOutcome::Drop;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReadOutcome::Waiting : ReadOutcome::Drop;
    }
    connection.received.append(chunk, static_cast<size_t>(got));
    const FrameDecode decode = DecodeFrame(connection.received);
    if (decode.status == FrameDecode::Status::Incomplete) continue;
    if (decode.status == FrameDecode::Status::Malformed) return ReadOutcome::Drop;
    if (decode.frame.kind != kCopyDataKind) return ReadOutcome::Drop;
    std::optional<std::string> text = HandoverTextOf(decode.frame);
    if (!text) return ReadOutcome::Drop;
    try {
      handler(std::move(*text), HandoverReply(connection.fd));
    } catch (...) {
      // The reply went out of scope and closed the connection; the server goes on.
    }
    return ReadOutcome::Delivered;
  }
}

void AcceptPending(int listenFd, std::vector<Connection>& connections,
                   std::chrono::milliseconds frameTimeout) {
  for (;;) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      // Out of descriptors: the pending connection stays readable, so do not spin on it.
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return;
    }
    if (!PeerIsOwnUser(fd) || connections.size() >= kMaxPendingConnections) {
      close(fd);
      continue;
    }
    connections.push_back({fd, Clock::now() + frameTimeout, {}});
  }
}

int PollTimeout(const std::vector<Connection>& connections) {
  if (connections.empty()) return -1;
  Clock::time_point first = connections.front().deadline;
  for (const Connection& c : connections) first = std::min(first, c.deadline);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

bool PeerMayHandOver(uid_t peerUid, uid_t ownUid) {
  return peerUid == ownUid;
}

HandoverReply& HandoverReply::operator=(HandoverReply&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void HandoverReply::Done() {
  if (fd_ < 0) return;
  const std::string frame = EncodeFrame(kDoneKind, {});
  // 12 bytes into an idle connection's empty buffer; a peer that is gone just misses it.
  (void)send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  Close();
}

void HandoverReply::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::unique_ptr<InstanceServer> InstanceServer::TryClaim(const InstanceLocation& location) {
  const int lockFd =
      open(location.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) ThrowSystemError("Cannot open the instance lock", location.lockPath);
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lockFd);
    if (error == EWOULDBLOCK) return nullptr;
    errno = error;
    ThrowSystemError("Cannot lock the instance lock", location.lockPath);
  }
  int listenFd = -1;
  try {
    listenFd = ListenAt(location.socketPath);
  } catch (...) {
    close(lockFd);
    throw;
  }
  return std::unique_ptr<InstanceServer>(new InstanceServer(location, lockFd, listenFd));
}

InstanceServer::InstanceServer(InstanceLocation location, int lockFd, int listenFd)
    : location_(std::move(location)), lockFd_(lockFd), listenFd_(listenFd) {}

InstanceServer::~InstanceServer() {
  Stop();
  close(listenFd_);
  unlink(location_.socketPath.c_str());
  close(lockFd_);  // releases the flock: the next start becomes the first copy
}

void InstanceServer::Start(HandoverHandler handler, std::chrono::milliseconds frameTimeout) {
  if (listener_.joinable()) return;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ThrowSystemError("Cannot start listening on", location_.socketPath);
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  handler_ = std::move(handler);
  listener_ = std::thread([this, frameTimeout] { Listen(frameTimeout); });
}

void InstanceServer::Stop() {
  if (!listener_.joinable()) return;
  const char stop = 's';
  (void)write(wakeWrite_, &stop, 1);
  listener_.join();
  close(wakeRead_);
  close(wakeWrite_);
  wakeRead_ = wakeWrite_ = -1;
}

void InstanceServer::Listen(std::chrono::milliseconds frameTimeout) {
  std::vector<Connection> connections;
  std::vector<pollfd> polled;
  for (;;) {
    polled.assign({{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}});
    for (const Connection& c : connections) polled.push_back({c.fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), PollTimeout(connections)) < 0 && errno != EINTR) break;
    if (polled[0].revents != 0) break;
    std::vector<Connection> kept;
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      ReadOutcome outcome = ReadOutcome::Waiting;
      if (polled[i + 2].revents != 0) outcome = ReadFrom(c, handler_);
      if (outcome == ReadOutcome::Waiting && Clock::now() >= c.deadline) {
        outcome = ReadOutcome::Drop;
      }
      if (outcome == ReadOutcome::Drop) close(c.fd);
      if (outcome == ReadOutcome::Waiting) kept.push_back(std::move(c));
    }
    connections = std::move(kept);
    if (polled[1].revents != 0) AcceptPending(listenFd_, connections, frameTimeout);
  }
  for (const Connection& c : connections) close(c.fd);
}

}  // namespace hopp
