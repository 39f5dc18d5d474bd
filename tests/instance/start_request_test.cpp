/*
 * Assembles start request payloads byte by byte and checks what the encoder and decoder make of
 * them. The layout is a version, two length-prefixed tokens, an argument count, then the
 * length-prefixed arguments. The encoder wraps this payload in a frame, so a round trip goes
 * through PayloadOf before it is decoded.
 */
#include "instance/start_request.h"

#include <gtest/gtest.h>

#include "instance/handover_frame.h"

namespace hopp {
namespace {

std::string U32(uint32_t value) {
  std::string out;
  // Least significant byte first: the cast keeps the low eight bits of the shifted value, so 258
  // becomes the bytes 2, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

std::string Field(std::string_view bytes) {
  return U32(static_cast<uint32_t>(bytes.size())) + std::string(bytes);
}

// Uses EXPECT because ASSERT returns without a value and would not compile here; the payload is
// handed back even after a failed check.
std::string PayloadOf(const std::string& frame) {
  const FrameDecode decode = DecodeFrame(frame);
  EXPECT_EQ(decode.status, FrameDecode::Status::Complete);
  EXPECT_EQ(decode.frame.kind, kStartRequestKind);
  return decode.frame.payload;
}

TEST(StartRequestTest, RoundTripsTokensAndArgumentsInOrder) {
  const StartRequest requests[] = {
      {},
      {"wl-token-1", "", {"--toggle"}},
      {"", "host-42_TIME1234", {"/sreport", "--quit", "", "line\r\nbreak", "日本語"}},
  };
  for (const StartRequest& request : requests) {
    const std::string payload = PayloadOf(EncodeStartRequest(request));
    EXPECT_EQ(payload.substr(0, 4), U32(kStartRequestVersion));
    EXPECT_EQ(DecodeStartRequest(payload), request);
  }
}

TEST(StartRequestTest, RejectsWhatTheBoundsOrTheVersionForbid) {
  // An empty second token, a count of one and the argument: 4 + 4 + 6 = 14 bytes. With the version
  // and an empty first token the valid payload has 22, so the cut at 13 falls inside the count.
  const std::string tail = Field("") + U32(1) + Field("/s");
  const std::string longest(kMaxStartToken, 't');
  const struct {
    const char* why;
    std::string payload;
    bool accepted;
  } cases[] = {
      {"valid", U32(1) + Field("") + tail, true},
      {"longest token", U32(1) + Field(longest) + tail, true},
      {"another version", U32(2) + Field("") + tail, false},
      {"version 0", U32(0) + Field("") + tail, false},
      {"token over the bound", U32(1) + Field(longest + "t") + tail, false},
      {"token with a blank", U32(1) + Field("a b") + tail, false},
      {"token with a newline", U32(1) + Field("a\nb") + tail, false},
      {"token with a byte over 0x7e", U32(1) + Field("a\xc3\xa9") + tail, false},
      {"argument with a NUL",
       U32(1) + Field("") + Field("") + U32(1) + Field(std::string("a\0b", 3)), false},
      {"more arguments than sent", U32(1) + Field("") + Field("") + U32(2) + Field("/s"), false},
      {"too many arguments", U32(1) + Field("") + Field("") + U32(kMaxStartArguments + 1), false},
      {"argument longer than the rest", U32(1) + Field("") + Field("") + U32(1) + U32(99) + "ab",
       false},
      {"bytes left over", U32(1) + Field("") + tail + "x", false},
      {"cut short", (U32(1) + Field("") + tail).substr(0, 13), false},
      {"empty", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeStartRequest(c.payload).has_value(), c.accepted) << c.why;
}

TEST(StartRequestTest, EncodingRefusesWhatCouldNotBeDecoded) {
  EXPECT_THROW(EncodeStartRequest({"bad token", "", {}}), std::length_error);
  EXPECT_THROW(EncodeStartRequest({"", std::string(kMaxStartToken + 1, 'x'), {}}),
               std::length_error);
  EXPECT_THROW(EncodeStartRequest({"", "", {std::string("a\0b", 3)}}), std::length_error);
  // The argument alone fills a whole frame payload, which leaves no room for the version and
  // length prefixes.
  EXPECT_THROW(EncodeStartRequest({"", "", {std::string(kMaxFramePayload, 'a')}}),
               std::length_error);
}

}  // namespace
}  // namespace hopp
