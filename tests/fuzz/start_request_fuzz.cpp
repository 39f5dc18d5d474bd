// A start request comes from any process of the user: whatever its payload holds, decoding
// must reject it cleanly, and a request it accepts must encode back to the same payload.
#include <cstdint>
#include <string>

#include "app/switches.h"
#include "fuzz/fuzz_check.h"
#include "instance/handover_frame.h"
#include "instance/start_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  const std::optional<StartRequest> request = DecodeStartRequest(payload);
  if (!request) return 0;
  FuzzCheck(IsUsableStartToken(request->activationToken));
  FuzzCheck(IsUsableStartToken(request->startupId));
  FuzzCheck(EncodeStartRequest(*request) == EncodeFrame(kStartRequestKind, payload));
  ParseStartArguments(request->arguments);
  return 0;
}
