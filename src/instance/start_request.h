#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A later start's request (frame kind 2 carries it from the second copy to the first): what
// the kind-1 text cannot say, the desktop's start-up tokens and the long options. Its payload,
// every number little-endian:
//
//   4 bytes  version, kStartRequestVersion
//   4 bytes  length t, at most kMaxStartToken; t bytes  the Wayland activation token
//   4 bytes  length s, at most kMaxStartToken; s bytes  the X11 start-up id
//   4 bytes  count c, at most kMaxStartArguments; then c times
//            4 bytes  length a; a bytes  one argument (no NUL)
//
// The payload ends with the last argument. A token is printable ASCII without blanks.

namespace hopp {

constexpr uint32_t kStartRequestKind = 2;
constexpr uint32_t kStartRequestVersion = 1;
constexpr size_t kMaxStartToken = 4096;
constexpr size_t kMaxStartArguments = 65536;

struct StartRequest {
  std::string activationToken;         // XDG_ACTIVATION_TOKEN of the later start; may be empty
  std::string startupId;               // DESKTOP_STARTUP_ID of the later start; may be empty
  std::vector<std::string> arguments;  // the start's arguments as the switch table reads them

  bool operator==(const StartRequest&) const = default;
};

// What a token may hold: printable ASCII without blanks, at most kMaxStartToken bytes.
bool IsUsableStartToken(std::string_view token);

// The whole frame. Throws std::length_error when a bound is exceeded or a token is unusable.
std::string EncodeStartRequest(const StartRequest& request);

// The request a kind-2 payload holds; nullopt for another version, a bound exceeded, an
// unusable token, an argument holding a NUL, or bytes missing or left over.
std::optional<StartRequest> DecodeStartRequest(std::string_view payload);

}  // namespace hopp
