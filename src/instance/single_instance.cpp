#include "instance/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/errors.h"
#include "instance/frame_stream.h"
#include "instance/handover_frame.h"
#include "instance/local_socket.h"
#include "instance/query_frame.h"

namespace hopp {

// The listener's wake-up pipe and the count of replies still out. Replies may outlive the
// server, so both ends of the pipe live as long as the last of them (a write to a pipe
// without a reader would raise SIGPIPE).
struct InstanceServer::Wakeup {
  UniqueFd read;
  UniqueFd write;
  std::atomic<size_t> repliesOut = 0;

  void Wake() {
    const char byte = 'w';
    (void)!::write(write.Get(), &byte, 1);  // a full pipe is awake already
  }
  void Drain() {
    char bytes[64];
    while (::read(read.Get(), bytes, sizeof(bytes)) > 0) {
    }
  }
};

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path) {
  throw UserError(what + " " + path + ": " + std::strerror(errno));
}

// The lock decides who is first, so one planted by someone else must not count.
UniqueFd OpenLock(const std::string& lockPath) {
  UniqueFd fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!fd) ThrowSystemError("Cannot open the instance lock", lockPath);
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) ThrowSystemError("Cannot read the instance lock", lockPath);
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    throw UserError("The instance lock " + lockPath +
                    " is not a file of yours; remove it and start Hopp again.");
  }
  return fd;
}

UniqueFd ListenAt(const std::string& socketPath) {
  // We hold the lock, so any socket file here is left over from a copy that died.
  if (unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
    ThrowSystemError("Cannot remove the old instance socket", socketPath);
  }
  UniqueFd fd = ListenLocal(socketPath);
  if (!fd) ThrowSystemError("Cannot listen on the instance socket", socketPath);
  return fd;
}

struct Peer {
  UniqueFd fd;
  Clock::time_point deadline;
  FrameStream stream;
};

struct Handlers {
  const InstanceServer::HandoverHandler& handover;
  const InstanceServer::StartHandler& start;
  const InstanceServer::QueryHandler& query;
  const std::function<std::shared_ptr<void>()>& takeSlot;
};

// Reads what the peer has sent so far; true when it is done with (dropped or handed over).
bool ServePeer(Peer& peer, const Handlers& handlers) {
  const FrameStream::Status status = peer.stream.ReadFrom(peer.fd.Get());
  if (status == FrameStream::Status::Waiting) return Clock::now() >= peer.deadline;
  if (status == FrameStream::Status::Failed) return true;
  const HandoverFrame& frame = peer.stream.Frame();
  if (frame.kind == kQueryKind && handlers.query) {
    try {
      handlers.query(frame, std::move(peer.fd), handlers.takeSlot());
    } catch (...) {
      // As for a hand-over: the connection closes, the server goes on.
    }
    return true;
  }
  try {
    if (frame.kind == kCopyDataKind) {
      if (std::optional<std::string> text = HandoverTextOf(frame))
        handlers.handover(std::move(*text), HandoverReply(std::move(peer.fd), handlers.takeSlot()));
    } else if (frame.kind == kStartRequestKind && handlers.start) {
      if (std::optional<StartRequest> request = DecodeStartRequest(frame.payload))
        handlers.start(std::move(*request), HandoverReply(std::move(peer.fd), handlers.takeSlot()));
    }
  } catch (...) {
    // The reply went out of scope and closed the connection; the server goes on.
  }
  return true;
}

// Takes pending connections while there is room; the rest stay in the backlog.
void AcceptPending(int listenFd, std::vector<Peer>& peers, size_t room,
                   const ServerLimits& limits) {
  for (; room > 0; --room) {
    UniqueFd fd = AcceptLocal(listenFd);
    if (!fd) {
      // Out of descriptors: the pending connection stays readable, so do not spin on it.
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return;
    }
    if (PeerIsOwnUser(fd.Get())) {
      peers.push_back({std::move(fd), Clock::now() + limits.frameTimeout, {}});
    } else {
      ++room;  // a stranger takes no slot
    }
  }
}

int PollTimeout(const std::vector<Peer>& peers) {
  if (peers.empty()) return -1;
  Clock::time_point first = peers.front().deadline;
  for (const Peer& p : peers) first = std::min(first, p.deadline);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

HandoverReply& HandoverReply::operator=(HandoverReply&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::move(other.fd_);
    slot_ = std::move(other.slot_);
  }
  return *this;
}

void HandoverReply::Done() {
  if (!fd_) return;
  const std::string frame = EncodeFrame(kDoneKind, {});
  // 12 bytes into an idle connection's empty buffer; a peer that is gone just misses it.
  (void)send(fd_.Get(), frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  Close();
}

void HandoverReply::Close() {
  fd_.Reset();
  slot_.reset();
}

std::unique_ptr<InstanceServer> InstanceServer::TryClaim(const InstanceLocation& location) {
  UniqueFd lock = OpenLock(location.lockPath);
  if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return nullptr;
    ThrowSystemError("Cannot lock the instance lock", location.lockPath);
  }
  UniqueFd listening = ListenAt(location.socketPath);
  return std::unique_ptr<InstanceServer>(
      new InstanceServer(location, std::move(lock), std::move(listening)));
}

InstanceServer::InstanceServer(InstanceLocation location, UniqueFd lock, UniqueFd listening)
    : location_(std::move(location)), lock_(std::move(lock)), listening_(std::move(listening)) {}

InstanceServer::~InstanceServer() {
  Stop();
  listening_.Reset();
  unlink(location_.socketPath.c_str());
  lock_.Reset();  // releases the flock: the next start becomes the first copy
}

void InstanceServer::Start(HandoverHandler handler, ServerLimits limits, StartHandler startHandler,
                           QueryHandler onQuery) {
  if (listener_.joinable()) return;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ThrowSystemError("Cannot start listening on", location_.socketPath);
  }
  wakeup_ = std::make_shared<Wakeup>();
  wakeup_->read.Reset(wake[0]);
  wakeup_->write.Reset(wake[1]);
  stopping_ = false;
  handler_ = std::move(handler);
  startHandler_ = std::move(startHandler);
  queryHandler_ = std::move(onQuery);
  if (limits.maxPeers == 0) limits.maxPeers = 1;
  listener_ = std::thread([this, limits] { Listen(limits); });
}

void InstanceServer::Stop() {
  if (!listener_.joinable()) return;
  stopping_ = true;
  wakeup_->Wake();
  listener_.join();
  wakeup_.reset();
}

void InstanceServer::Listen(ServerLimits limits) {
  const std::shared_ptr<Wakeup> wakeup = wakeup_;
  // A reply holds its slot until it is answered or dropped, and then wakes the listener.
  const auto takeSlot = [wakeup]() -> std::shared_ptr<void> {
    ++wakeup->repliesOut;
    return std::shared_ptr<void>(nullptr, [wakeup](void*) {
      --wakeup->repliesOut;
      wakeup->Wake();
    });
  };
  const auto room = [&](const std::vector<Peer>& peers) {
    const size_t busy = peers.size() + wakeup->repliesOut;
    return busy < limits.maxPeers ? limits.maxPeers - busy : 0;
  };
  const Handlers handlers{handler_, startHandler_, queryHandler_, takeSlot};
  std::vector<Peer> peers;
  std::vector<pollfd> polled;
  while (!stopping_) {
    // A full house stops accepting: new peers wait in the backlog instead of being dropped.
    const short acceptEvents = room(peers) > 0 ? POLLIN : 0;
    polled.assign({{wakeup->read.Get(), POLLIN, 0}, {listening_.Get(), acceptEvents, 0}});
    for (const Peer& p : peers) polled.push_back({p.fd.Get(), POLLIN, 0});
    if (poll(polled.data(), polled.size(), PollTimeout(peers)) < 0 && errno != EINTR) break;
    if (polled[0].revents != 0) wakeup->Drain();
    std::vector<Peer> kept;
    for (size_t i = 0; i < peers.size(); ++i) {
      Peer& p = peers[i];
      const bool readable = polled[i + 2].revents != 0;
      const bool finished = readable ? ServePeer(p, handlers) : Clock::now() >= p.deadline;
      if (!finished) kept.push_back(std::move(p));
    }
    peers = std::move(kept);
    if (!stopping_) AcceptPending(listening_.Get(), peers, room(peers), limits);
  }
}

}  // namespace hopp
