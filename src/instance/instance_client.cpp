#include "instance/instance_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "instance/handover_frame.h"
#include "instance/single_instance.h"

namespace hopp {
namespace {

using Clock = std::chrono::steady_clock;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

int ConnectOnce(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int result;
  do {
    result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool ServerIsOwnUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
         PeerMayHandOver(peer.uid, getuid());
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool AwaitDone(int fd) {
  std::string received;
  char chunk[256];
  for (;;) {
    const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    received.append(chunk, static_cast<size_t>(got));
    const FrameDecode decode = DecodeFrame(received);
    if (decode.status == FrameDecode::Status::Malformed) return false;
    if (decode.status == FrameDecode::Status::Complete) return decode.frame.kind == kDoneKind;
  }
}

}  // namespace

HandoverResult HandOver(const InstanceLocation& location, std::string_view text,
                        std::chrono::milliseconds connectFor) {
  if (text.size() >= kMaxFramePayload) return HandoverResult::NoAnswer;
  const Clock::time_point giveUp = Clock::now() + connectFor;
  int fd = ConnectOnce(location.socketPath);
  while (fd < 0 && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fd = ConnectOnce(location.socketPath);
  }
  if (fd < 0) return HandoverResult::NoCopy;
  const Socket connection(fd);
  if (!ServerIsOwnUser(fd)) return HandoverResult::NoCopy;
  if (!SendAll(fd, EncodeHandover(text))) return HandoverResult::NoAnswer;
  return AwaitDone(fd) ? HandoverResult::Answered : HandoverResult::NoAnswer;
}

}  // namespace hopp
