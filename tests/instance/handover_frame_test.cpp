/*
 * Pins down the byte layout of a hand-over frame and what the decoder accepts. Header builds frame
 * starts by hand, so the encoder is compared with an independent copy of the layout and the
 * decoder can be given lengths the encoder refuses. CheckDecodeOf holds the properties that must
 * be true of any input, and the last test runs it over 20000 generated ones.
 */
#include "instance/handover_frame.h"

#include <gtest/gtest.h>

#include <random>

namespace hopp {
namespace {

using Status = FrameDecode::Status;

std::string Header(std::string_view magic, uint32_t kind, uint32_t length) {
  std::string out(magic);
  for (uint32_t v : {kind, length}) {
    // Lowest byte first: a length of 26 becomes 1a 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(v >> shift));
  }
  return out;
}

TEST(HandoverFrameTest, HandoverRoundTripsAndEveryPrefixWaitsForMore) {
  const std::string text = "/usr/bin/hopp\r\n/sreport\r\n";
  const std::string frame = EncodeHandover(text);
  // The length counts the closing NUL as well: 25 bytes of text give 26.
  EXPECT_EQ(frame.substr(0, 12), Header("HOPP", 1, static_cast<uint32_t>(text.size() + 1)));
  // Starts at the empty prefix, which also has to wait and not fail.
  for (size_t n = 0; n < frame.size(); ++n) {
    EXPECT_EQ(DecodeFrame(frame.substr(0, n)).status, Status::Incomplete) << n;
  }
  // Bytes after the frame must stay unconsumed, as they may belong to whatever comes next.
  const FrameDecode decode = DecodeFrame(frame + "trailing");
  ASSERT_EQ(decode.status, Status::Complete);
  EXPECT_EQ(decode.consumed, frame.size());
  EXPECT_EQ(decode.frame.kind, kCopyDataKind);
  EXPECT_EQ(HandoverTextOf(decode.frame), text);
}

TEST(HandoverFrameTest, RejectsWhatCannotBecomeAValidFrame) {
  struct Case {
    std::string bytes;
    Status expected;
  };
  // A wrong magic is refused at its first wrong byte, without waiting for four. The length is
  // judged from the header alone, before any payload arrives; adding the 12 header bytes to
  // 0xFFFFFFFF in 32 bits would wrap to 11 and look small.
  const Case cases[] = {
      {"X", Status::Malformed},
      {"HOP!", Status::Malformed},
      {"hopp", Status::Malformed},
      {"HO", Status::Incomplete},
      {Header("HOPP", 1, kMaxFramePayload + 1), Status::Malformed},
      {Header("HOPP", 1, 0xFFFFFFFFu), Status::Malformed},
      {Header("HOPP", 1, kMaxFramePayload), Status::Incomplete},
      {Header("HOPP", 7, 0), Status::Complete},  // another kind is for the reader to ignore
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeFrame(c.bytes).status, c.expected) << c.bytes;
}

TEST(HandoverFrameTest, PayloadBoundIsInclusive) {
  const std::string largest(kMaxFramePayload, 'a');
  const FrameDecode decode = DecodeFrame(EncodeFrame(kCopyDataKind, largest));
  ASSERT_EQ(decode.status, Status::Complete);
  EXPECT_EQ(decode.frame.payload.size(), kMaxFramePayload);
  EXPECT_THROW(EncodeFrame(kCopyDataKind, largest + "a"), std::length_error);
}

TEST(HandoverFrameTest, TextEndsAtTheFirstNulAndNeedsOne) {
  // The explicit sizes keep the NULs in the strings; built from the literal alone, they would stop
  // at the first one.
  EXPECT_EQ(HandoverTextOf({kCopyDataKind, std::string("ab\0cd\0", 6)}), "ab");
  EXPECT_EQ(HandoverTextOf({kCopyDataKind, std::string("\0", 1)}), "");
  EXPECT_EQ(HandoverTextOf({kCopyDataKind, "no terminator"}), std::nullopt);
  EXPECT_EQ(HandoverTextOf({kCopyDataKind, ""}), std::nullopt);
}

// Whatever arrives, the decoder stays inside the bytes it was given and only ever accepts
// a frame that re-encodes to exactly the bytes it consumed.
void CheckDecodeOf(const std::string& bytes) {
  const FrameDecode decode = DecodeFrame(bytes);
  // Compares only as many bytes as there are, up to four: "HO" passes as a possible start, "HX"
  // has to be malformed.
  if (bytes.size() >= 1 && bytes.compare(0, std::min<size_t>(4, bytes.size()), "HOPP", 0,
                                         std::min<size_t>(4, bytes.size())) != 0) {
    ASSERT_EQ(decode.status, Status::Malformed);
  }
  if (decode.status != Status::Complete) return;
  ASSERT_LE(decode.consumed, bytes.size());
  ASSERT_LE(decode.frame.payload.size(), kMaxFramePayload);
  ASSERT_EQ(EncodeFrame(decode.frame.kind, decode.frame.payload), bytes.substr(0, decode.consumed));
}

TEST(HandoverFrameTest, RandomAndMutatedInputsAreDecodedSafely) {
  // The fixed seed makes the reported round number enough to repeat a failure.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string valid = EncodeHandover("/usr/bin/hopp\r\n/r\r\n");
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    switch (round % 4) {
      case 0:  // noise
        bytes.resize(random() % 40);
        for (char& c : bytes) c = static_cast<char>(byte(random));
        break;
      case 1:  // a valid frame with bytes flipped
        bytes = valid;
        for (int flips = 1 + random() % 3; flips > 0; --flips) {
          bytes[random() % bytes.size()] = static_cast<char>(byte(random));
        }
        break;
      case 2:  // truncated or extended
        // The modulus is one more than the size, so the whole frame is among the possible cuts.
        bytes = valid.substr(0, random() % (valid.size() + 1));
        if (random() % 2) bytes.append(random() % 20, static_cast<char>(byte(random)));
        break;
      default:  // a valid magic with a random header
        bytes = Header("HOPP", static_cast<uint32_t>(random()), static_cast<uint32_t>(random()));
        // Half of these rounds get a length below 64, which the up to 63 bytes appended next can
        // satisfy; a random 32-bit length would hardly ever give a complete frame.
        if (random() % 2) bytes = Header("HOPP", 1, static_cast<uint32_t>(random() % 64));
        bytes.append(random() % 64, static_cast<char>(byte(random)));
    }
    CheckDecodeOf(bytes);
    // A failed ASSERT only leaves CheckDecodeOf, so the loop has to look for it and stop by
    // itself.
    if (HasFatalFailure()) {
      ADD_FAILURE() << "round " << round;
      return;
    }
  }
}

}  // namespace
}  // namespace hopp
