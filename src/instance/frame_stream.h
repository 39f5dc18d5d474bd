#pragma once
#include <string>

#include "instance/handover_frame.h"

namespace hopp {

// Collects the one frame a connection carries from a non-blocking socket, however the bytes
// arrive. What it holds never grows past one frame of the largest size and one read.
class FrameStream {
 public:
  enum class Status {
    Waiting,   // no complete frame yet; read again when the socket is readable
    Complete,  // Frame() holds it; bytes after it are ignored
    Failed,    // malformed bytes, or the peer ended (or broke) the connection too early
  };

  // Reads what `fd` holds now, until it would block, a frame is complete or the stream fails.
  // Once Complete or Failed it reads nothing more and keeps its status.
  Status ReadFrom(int fd);

  // Adds bytes that arrived; the same rules as ReadFrom.
  Status Add(std::string_view bytes);

  Status status() const { return status_; }
  const HandoverFrame& Frame() const { return frame_; }

 private:
  std::string received_;
  HandoverFrame frame_;
  Status status_ = Status::Waiting;
};

}  // namespace hopp
