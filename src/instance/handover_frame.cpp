/*
 * Packs messages into length-prefixed frames and takes them apart again from bytes that may arrive
 * in pieces. EncodeFrame and DecodeFrame apply the same payload bound, so whatever the one makes
 * the other accepts. Nothing is kept between calls: the reader passes all bytes gathered since the
 * frame's start each time.
 */
#include "instance/handover_frame.h"

#include <algorithm>
#include <stdexcept>

namespace hopp {
namespace {

constexpr std::string_view kMagic = "HOPP";

void AppendU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

// Needs four bytes from `at` on. The unsigned char cast keeps a byte such as 0x80 from being
// sign-extended over the higher bytes.
uint32_t ReadU32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::string EncodeFrame(uint32_t kind, std::string_view payload) {
  if (payload.size() > kMaxFramePayload) throw std::length_error("hand-over frame too large");
  std::string out(kMagic);
  AppendU32(out, kind);
  AppendU32(out, static_cast<uint32_t>(payload.size()));
  out.append(payload);
  return out;
}

std::string EncodeHandover(std::string_view text) {
  std::string payload(text);
  // The NUL counts towards the length: "ab" gives a payload of 3 bytes and a frame of 15.
  payload.push_back('\0');
  return EncodeFrame(kCopyDataKind, payload);
}

FrameDecode DecodeFrame(std::string_view received) {
  FrameDecode result;
  const size_t magicBytes = std::min(received.size(), kMagic.size());
  // Compares only as much of the magic as has arrived: "HO" may still become a frame, "HX" is
  // refused at once, and empty input stays Incomplete.
  if (received.substr(0, magicBytes) != kMagic.substr(0, magicBytes)) {
    result.status = FrameDecode::Status::Malformed;
    return result;
  }
  if (received.size() < kFrameHeaderBytes) return result;
  const uint32_t length = ReadU32(received, 8);
  if (length > kMaxFramePayload) {
    result.status = FrameDecode::Status::Malformed;
    return result;
  }
  if (received.size() - kFrameHeaderBytes < length) return result;
  result.status = FrameDecode::Status::Complete;
  result.frame.kind = ReadU32(received, 4);
  result.frame.payload.assign(received.substr(kFrameHeaderBytes, length));
  result.consumed = kFrameHeaderBytes + length;
  return result;
}

std::optional<std::string> HandoverTextOf(const HandoverFrame& frame) {
  const size_t nul = frame.payload.find('\0');
  if (nul == std::string::npos) return std::nullopt;
  return frame.payload.substr(0, nul);
}

}  // namespace hopp
