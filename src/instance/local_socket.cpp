#include "instance/local_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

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
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    return Failed(fd);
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
    fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

bool PeerIsOwnUser(int connectedFd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return getsockopt(connectedFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
         length == sizeof(peer) && peer.pid > 0 && peer.uid == geteuid();
}

}  // namespace hopp
