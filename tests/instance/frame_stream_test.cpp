/*
 * Feeds a FrameStream from a local socket in chosen pieces and checks the status after each read.
 * ReadPieces plays both ends in one thread: it sends a piece, reads at once, and can close the
 * writer for a last read. The final case skips the socket and passes bytes straight to Add.
 */
#include "instance/frame_stream.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include "base/unique_fd.h"

namespace hopp {
namespace {

using Status = FrameStream::Status;

// Sends `pieces` one by one over a non-blocking socket pair, reading after each, then ends
// the stream when `close` is set; the reader's status after every read.
std::vector<Status> ReadPieces(const std::vector<std::string>& pieces, bool close) {
  int pair[2];
  // Non-blocking, so that a read of an unfinished frame returns Waiting instead of stopping the
  // only thread.
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
  const UniqueFd reader(pair[0]);
  UniqueFd writer(pair[1]);
  FrameStream stream;
  std::vector<Status> seen;
  for (const std::string& piece : pieces) {
    EXPECT_EQ(send(writer.Get(), piece.data(), piece.size(), 0), ssize_t(piece.size()));
    seen.push_back(stream.ReadFrom(reader.Get()));
  }
  if (close) {
    // Closing the write end makes the next read see the end of the stream.
    writer.Reset();
    seen.push_back(stream.ReadFrom(reader.Get()));
  }
  return seen;
}

TEST(FrameStreamTest, CollectsOneFrameFromPiecesAndFailsOnAnEarlyEnd) {
  // The frame is 32 bytes: a 12-byte header, 19 bytes of text and the NUL. Cuts at 3 and 10
  // therefore fall inside the header, and a cut at 15 leaves three payload bytes.
  const std::string frame = EncodeHandover("/usr/bin/hopp\r\n/r\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool close;
    std::vector<Status> expected;
  } cases[] = {
      {"whole", {frame}, false, {Status::Complete}},
      {"header split, then the rest and more",
       {frame.substr(0, 3), frame.substr(3, 7), frame.substr(10) + "HOPPjunk"},
       true,
       {Status::Waiting, Status::Waiting, Status::Complete, Status::Complete}},
      {"ends inside the payload", {frame.substr(0, 15)}, true, {Status::Waiting, Status::Failed}},
      {"ends before anything", {}, true, {Status::Failed}},
      {"bad magic fails at once, the socket still open", {"HOPX"}, false, {Status::Failed}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPieces(c.pieces, c.close), c.expected) << c.name;
  }

  FrameStream stream;
  stream.Add(frame.substr(0, 5));
  ASSERT_EQ(stream.Add(frame.substr(5)), Status::Complete);
  EXPECT_EQ(HandoverTextOf(stream.Frame()), "/usr/bin/hopp\r\n/r\r\n");
}

}  // namespace
}  // namespace hopp
