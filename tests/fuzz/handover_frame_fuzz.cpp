// The hand-over socket accepts bytes from any process of the user: a frame decoder that is fed
// anything must reject it cleanly, and a frame it accepts must encode back to the same bytes.
#include <cstdint>
#include <string>

#include "app/switches.h"
#include "fuzz/fuzz_check.h"
#include "instance/handover_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const FrameDecode decoded = DecodeFrame(bytes);
  if (decoded.status == FrameDecode::Status::Complete) {
    FuzzCheck(decoded.consumed <= size);
    FuzzCheck(EncodeFrame(decoded.frame.kind, decoded.frame.payload) ==
              bytes.substr(0, decoded.consumed));
    if (const auto text = HandoverTextOf(decoded.frame))
      ParseSwitches(*text, SwitchSource::HandedOver);
  }
  ParseSwitches(bytes, SwitchSource::FirstStart);
  return 0;
}
