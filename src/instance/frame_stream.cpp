/*
 * Gathers bytes from a socket until they decode as one complete frame or prove malformed. ReadFrom
 * passes each chunk to Add, which decodes everything received so far; once status_ leaves Waiting
 * no method sets it back, and both methods then do nothing more.
 */
#include "instance/frame_stream.h"

#include <sys/socket.h>

#include <cerrno>

namespace hopp {

FrameStream::Status FrameStream::Add(std::string_view bytes) {
  if (status_ != Status::Waiting) return status_;
  received_.append(bytes);
  const FrameDecode decode = DecodeFrame(received_);
  if (decode.status == FrameDecode::Status::Complete) {
    frame_ = decode.frame;
    status_ = Status::Complete;
  } else if (decode.status == FrameDecode::Status::Malformed) {
    status_ = Status::Failed;
  }
  // Assigning a new string gives up the buffer's memory, which clear() would normally keep.
  if (status_ != Status::Waiting) received_ = std::string();
  return status_;
}

FrameStream::Status FrameStream::ReadFrom(int fd) {
  char chunk[65536];
  while (status_ == Status::Waiting) {
    const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
    if (got > 0) {
      Add(std::string_view(chunk, static_cast<size_t>(got)));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      status_ = Status::Failed;  // the peer closed before the frame was whole, or an error
    }
  }
  return status_;
}

}  // namespace hopp
