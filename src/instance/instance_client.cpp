/*
 * Carries a later copy's commands to the first copy and waits for the outcome. Both hand-over
 * calls build a frame and pass it to SendFrame, which connects, checks whose socket it is, sends,
 * and reads the answer. AwaitInstanceEnd works apart from the socket and watches the lock file
 * instead.
 */
#include "instance/instance_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "instance/frame_stream.h"
#include "instance/handover_frame.h"
#include "instance/local_socket.h"

namespace hopp {
namespace {

using Clock = std::chrono::steady_clock;

// Tries at least once, even with a zero `connectFor`, and then every 50 ms whatever the reason for
// the failure. The last sleep may run past `giveUp` by up to one interval.
UniqueFd ConnectWithin(const std::string& socketPath, std::chrono::milliseconds connectFor) {
  const Clock::time_point giveUp = Clock::now() + connectFor;
  UniqueFd fd = ConnectLocal(socketPath);
  while (!fd && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fd = ConnectLocal(socketPath);
  }
  return fd;
}

HandoverResult AwaitDone(int fd, Clock::time_point deadline) {
  FrameStream stream;
  while (stream.ReadFrom(fd) == FrameStream::Status::Waiting) {
    // Only a timeout ends the wait here. After Closed the next ReadFrom finds out how the stream
    // ended, so an answer sent just before the peer closed still counts.
    if (WaitForSocket(fd, POLLIN, deadline) == SocketWait::TimedOut)
      return HandoverResult::TimedOut;
  }
  return stream.status() == FrameStream::Status::Complete && stream.Frame().kind == kDoneKind
             ? HandoverResult::Answered
             : HandoverResult::NoAnswer;
}

HandoverResult SendFrame(const InstanceLocation& location, const std::string& frame,
                         HandoverWait wait) {
  const UniqueFd connection = ConnectWithin(location.socketPath, wait.connectFor);
  if (!connection || !PeerIsOwnUser(connection.Get())) return HandoverResult::NoCopy;
  // One deadline covers sending and waiting: if sending takes 3 of 20 seconds, 17 are left for the
  // answer. Time spent connecting is not charged to it.
  const Clock::time_point deadline = Clock::now() + wait.answerWithin;
  const SocketWait sent = SendWithin(connection.Get(), frame, deadline);
  if (sent == SocketWait::TimedOut) return HandoverResult::TimedOut;
  if (sent != SocketWait::Ready) return HandoverResult::NoAnswer;
  return AwaitDone(connection.Get(), deadline);
}

}  // namespace

HandoverResult HandOver(const InstanceLocation& location, std::string_view text,
                        HandoverWait wait) {
  // `>=` because EncodeHandover adds a NUL: a text of exactly kMaxFramePayload bytes would make
  // EncodeFrame throw.
  if (text.size() >= kMaxFramePayload) return HandoverResult::NoAnswer;
  return SendFrame(location, EncodeHandover(text), wait);
}

HandoverResult HandOverStart(const InstanceLocation& location, const StartRequest& request,
                             HandoverWait wait) {
  std::string frame;
  try {
    frame = EncodeStartRequest(request);
  } catch (const std::length_error&) {
    return HandoverResult::NoAnswer;
  }
  return SendFrame(location, frame, wait);
}

bool AwaitInstanceEnd(const InstanceLocation& location, std::chrono::milliseconds within) {
  const Clock::time_point giveUp = Clock::now() + within;
  for (;;) {
    // Opened anew each turn, so a lock file removed meanwhile is noticed. Closing the descriptor
    // at the end of the turn also gives up the shared lock.
    const UniqueFd lock(
        open(location.lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // No lock file means no copy holds it; any other failure, such as a link refused by
    // O_NOFOLLOW, gives false without further waiting.
    if (!lock) return errno == ENOENT;
    // A shared lock for an instant: taken only once the first copy's exclusive one is gone.
    if (flock(lock.Get(), LOCK_SH | LOCK_NB) == 0) return true;
    if (Clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace hopp
