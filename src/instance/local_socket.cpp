/*
 * Wraps local stream sockets for both ends of the instance connection: listening, connecting,
 * accepting, checking the peer's user, and waiting or sending against a deadline. Since the
 * descriptors never block, SendWithin tries first and calls WaitForSocket only when the kernel's
 * buffer is full. Failing calls that make a descriptor return an invalid one and leave the reason
 * in errno.
 */
#include "instance/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace hopp {
namespace {

// The kernel cuts a larger backlog down to net.core.somaxconn, the system's own bound.
constexpr int kSystemBacklog = INT_MAX;

// False (errno ENAMETOOLONG) when the path and its NUL do not fit the address.
bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // An empty path is refused too, because Linux does not treat an address without a name as a file
  // path.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

UniqueFd NewSocket() {
  return UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

// Keeps errno of the failed call while the descriptor is closed.
UniqueFd Failed(UniqueFd& fd) {
  const int error = errno;
  fd.Reset();
  errno = error;
  return UniqueFd();
}

}  // namespace

UniqueFd ListenLocal(const std::string& path) {
  sockaddr_un address;
  if (!AddressOf(path, address)) return UniqueFd();
  UniqueFd fd = NewSocket();
  if (!fd) return fd;
  // An existing file at `path` makes bind fail, and it is left alone; removing a stale one is up
  // to the caller.
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    return Failed(fd);
  // The mode is set before listen, so no connection can get in while the file still has the wider
  // mode that the umask allowed. From here on the file is ours, so a failure removes it.
  if (chmod(path.c_str(), 0600) != 0 || listen(fd.Get(), kSystemBacklog) != 0) {
    const int error = errno;
    unlink(path.c_str());
    errno = error;
    return Failed(fd);
  }
  return fd;
}

UniqueFd ConnectLocal(const std::string& path) {
  sockaddr_un address;
  if (!AddressOf(path, address)) return UniqueFd();
  UniqueFd fd = NewSocket();
  if (!fd) return fd;
  int result;
  do {
    result = connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  if (result != 0) return Failed(fd);
  return fd;
}

UniqueFd AcceptLocal(int listenFd) {
  int fd;
  do {
    // On Linux an accepted socket does not inherit the listener's non-blocking flag, so both flags
    // are asked for again.
    fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

bool PeerIsOwnUser(int connectedFd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  // A local socket that is not connected reports pid 0, which the pid test turns away.
  return getsockopt(connectedFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
         length == sizeof(peer) && peer.pid > 0 && peer.uid == geteuid();
}

SocketWait WaitForSocket(int fd, short events, std::chrono::steady_clock::time_point deadline,
                         const std::atomic<bool>* stop) {
  using namespace std::chrono;
  for (;;) {
    if (stop != nullptr && stop->load()) return SocketWait::Stopped;
    // Rounds up, so a remainder of 0.3 ms still polls for 1 ms instead of timing out early.
    auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return SocketWait::TimedOut;
    // The slices let `stop` be seen soon and keep the value within poll's int. With `stop` and 250
    // ms left, the polls last about 100, 100 and 50 ms.
    left = std::min<int64_t>(left, stop != nullptr ? 100 : 60000);
    pollfd polled{fd, events, 0};
    const int ready = poll(&polled, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return SocketWait::Closed;
    // Data that came before a hang-up sets POLLIN as well and counts as Ready; a hang-up or error
    // alone is Closed.
    if (ready > 0) return (polled.revents & events) != 0 ? SocketWait::Ready : SocketWait::Closed;
  }
}

SocketWait SendWithin(int fd, std::string_view bytes,
                      std::chrono::steady_clock::time_point deadline,
                      const std::atomic<bool>* stop) {
  while (!bytes.empty()) {
    // The deadline and `stop` are looked at only when the buffer is full. Ready at the end means
    // that the kernel took all bytes, not that the peer has read them.
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const SocketWait wait = WaitForSocket(fd, POLLOUT, deadline, stop);
      if (wait != SocketWait::Ready) return wait;
    } else if (sent < 0 && errno != EINTR) {
      return SocketWait::Closed;
    }
  }
  return SocketWait::Ready;
}

}  // namespace hopp
