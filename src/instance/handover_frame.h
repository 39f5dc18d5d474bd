#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One message on the instance socket. Every number is little-endian:
//
//   offset 0   4 bytes  magic "HOPP" (0x48 0x4F 0x50 0x50)
//   offset 4   4 bytes  kind. From the second copy to the first: 1 = hand-over text, 2 = start
//                       request (instance/start_request.h), 3 = query (instance/query_frame.h,
//                       answered with frames of kind 3). From the first to the second:
//                       2 = done (empty payload, sent once the commands have been carried out)
//   offset 8   4 bytes  payload length n, at most kMaxFramePayload (1 MiB)
//   offset 12  n bytes  payload; for kind 1 the hand-over text followed by one NUL byte
//
// A connection carries exactly one frame each way. Anything else is rejected: a wrong magic,
// a length over the bound, a connection that ends before the frame is complete.

namespace hopp {

constexpr uint32_t kCopyDataKind = 1;
constexpr uint32_t kDoneKind = 2;
constexpr size_t kFrameHeaderBytes = 12;
constexpr uint32_t kMaxFramePayload = 1u << 20;

struct HandoverFrame {
  uint32_t kind = 0;
  std::string payload;
};

// Header and payload; throws std::length_error when the payload exceeds the bound.
std::string EncodeFrame(uint32_t kind, std::string_view payload);

// The frame of kind 1 that hands `text` over: the text and its NUL.
std::string EncodeHandover(std::string_view text);

// What the bytes received so far hold.
struct FrameDecode {
  enum class Status { Incomplete, Complete, Malformed };
  Status status = Status::Incomplete;
  HandoverFrame frame;  // set when Complete
  size_t consumed = 0;  // bytes of the frame when Complete
};

// Looks at the start of `received`. Malformed as soon as the bytes there cannot begin a
// valid frame, so a peer cannot make the reader wait for a frame that will never be accepted.
FrameDecode DecodeFrame(std::string_view received);

// The text of a kind-1 payload: the bytes before its first NUL; nullopt when there is no NUL.
std::optional<std::string> HandoverTextOf(const HandoverFrame& frame);

}  // namespace hopp
