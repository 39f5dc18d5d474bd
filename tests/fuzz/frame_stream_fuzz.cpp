// The listener reads each peer's bytes as they arrive, in pieces of any size: whatever the
// pieces, the stream reader must come to the same verdict as the decoder on the whole bytes,
// never wait once the bytes cannot become a frame, and never hold more than one frame.
#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "base/unique_fd.h"
#include "fuzz/fuzz_check.h"
#include "instance/frame_stream.h"

namespace {

using hopp::FrameDecode;
using hopp::FrameStream;

// The first byte seeds the piece sizes, so the fuzzer explores how the stream is cut.
size_t NextPiece(uint32_t& seed, size_t left) {
  seed = seed * 1103515245u + 12345u;
  return std::min(left, static_cast<size_t>(1 + (seed >> 16) % 64));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint32_t seed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return 0;
  const hopp::UniqueFd reader(pair[0]);
  hopp::UniqueFd writer(pair[1]);
  FrameStream stream;
  for (size_t at = 0; at < bytes.size();) {
    const size_t piece = NextPiece(seed, bytes.size() - at);
    const ssize_t sent = send(writer.Get(), bytes.data() + at, piece, MSG_NOSIGNAL);
    FuzzCheck(sent > 0);
    at += static_cast<size_t>(sent);
    stream.ReadFrom(reader.Get());
    const FrameDecode sofar = hopp::DecodeFrame(bytes.substr(0, at));
    const bool decided = sofar.status != FrameDecode::Status::Incomplete;
    FuzzCheck(decided == (stream.status() != FrameStream::Status::Waiting));
    if (decided) break;  // the reader takes nothing more, so the rest would only fill the buffer
  }
  writer.Reset();
  const FrameStream::Status last = stream.ReadFrom(reader.Get());

  const FrameDecode whole = hopp::DecodeFrame(bytes);
  if (whole.status == FrameDecode::Status::Complete) {
    FuzzCheck(last == FrameStream::Status::Complete);
    FuzzCheck(stream.Frame().kind == whole.frame.kind);
    FuzzCheck(stream.Frame().payload == whole.frame.payload);
  } else {
    FuzzCheck(last == FrameStream::Status::Failed);
  }
  return 0;
}
