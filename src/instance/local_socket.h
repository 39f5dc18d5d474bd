#pragma once
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "base/unique_fd.h"

namespace hopp {

// Path-named local stream sockets (never the abstract namespace, which any user can bind).
// Every descriptor made here is close-on-exec and non-blocking.

// A socket listening at `path` with the system's backlog, so that a burst of connections
// waits in the kernel instead of being refused; the socket file gets mode 0600. An invalid
// descriptor with errno set when that fails.
UniqueFd ListenLocal(const std::string& path);

// One connection attempt to `path`. An invalid descriptor with errno set when it fails:
// ENOENT or ECONNREFUSED when nobody listens, EAGAIN when the listener's backlog is full.
UniqueFd ConnectLocal(const std::string& path);

// The next pending connection on a listening socket; invalid with errno set when none.
UniqueFd AcceptLocal(int listenFd);

// Whether the process at the other end of a connected local socket runs as this user (its
// credentials as the kernel recorded them at connect time). False for anything that is no
// connected local socket.
bool PeerIsOwnUser(int connectedFd);

enum class SocketWait { Ready, Closed, TimedOut, Stopped };

// Waits until the non-blocking `fd` is ready for `events` (poll's) or `deadline` passes.
// With `stop`, looks at it every 100 ms and gives up (Stopped) once it is set.
SocketWait WaitForSocket(int fd, short events, std::chrono::steady_clock::time_point deadline,
                         const std::atomic<bool>* stop = nullptr);

// Sends all of `bytes` on the non-blocking `fd` by `deadline`; a peer that is gone gives
// Closed (never SIGPIPE).
SocketWait SendWithin(int fd, std::string_view bytes,
                      std::chrono::steady_clock::time_point deadline,
                      const std::atomic<bool>* stop = nullptr);

}  // namespace hopp
