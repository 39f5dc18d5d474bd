/*
 * Builds and reads the payload of a start request. Encoding checks the tokens and the argument
 * count, appends length-prefixed fields to one string and wraps it with EncodeFrame. Decoding
 * takes the bare payload and walks it with one reader whose position moves forward with each read,
 * so the reads must come in the order the fields were written. Both directions apply the same
 * token test, and a failed read ends the decoding with no partial request returned.
 */
#include "instance/start_request.h"

#include <algorithm>
#include <stdexcept>

#include "instance/handover_frame.h"

namespace hopp {
namespace {

void AppendU32(std::string& out, size_t value) {
  // Writes the low 32 bits, lowest byte first: 300 goes out as 2c 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void AppendField(std::string& out, std::string_view bytes) {
  AppendU32(out, bytes.size());
  out.append(bytes);
}

// Reads the payload front to back; every read fails once the bytes run out.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view bytes) : rest_(bytes) {}

  std::optional<uint32_t> U32() {
    if (rest_.size() < 4) return std::nullopt;
    uint32_t value = 0;
    // Starts at the highest byte: 2c 01 00 00 gives 0, 0, 1, then 1 * 256 + 44 = 300. The cast
    // keeps bytes above 0x7f from being sign-extended over the others.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(rest_[i]);
    rest_.remove_prefix(4);
    return value;
  }

  // A length-prefixed field of at most `bound` bytes.
  std::optional<std::string_view> Field(size_t bound) {
    const std::optional<uint32_t> length = U32();
    // The prefix is already consumed here, so the length is compared with the bytes behind it.
    // After a failure the reader stands mid-field and must not be read further.
    if (!length || *length > bound || *length > rest_.size()) return std::nullopt;
    const std::string_view field = rest_.substr(0, *length);
    rest_.remove_prefix(*length);
    return field;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::optional<std::string> TokenField(PayloadReader& reader) {
  const std::optional<std::string_view> token = reader.Field(kMaxStartToken);
  if (!token || !IsUsableStartToken(*token)) return std::nullopt;
  return std::string(*token);
}

}  // namespace

bool IsUsableStartToken(std::string_view token) {
  // An empty token passes. Bytes above 0x7f fail whether char is signed (below the blank) or
  // unsigned (over the upper bound).
  return token.size() <= kMaxStartToken &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::string EncodeStartRequest(const StartRequest& request) {
  if (!IsUsableStartToken(request.activationToken) || !IsUsableStartToken(request.startupId))
    throw std::length_error("start-up token too long or not printable");
  if (request.arguments.size() > kMaxStartArguments)
    throw std::length_error("too many arguments for one start");
  std::string payload;
  AppendU32(payload, kStartRequestVersion);
  AppendField(payload, request.activationToken);
  AppendField(payload, request.startupId);
  AppendU32(payload, request.arguments.size());
  for (const std::string& argument : request.arguments) {
    if (argument.find('\0') != std::string::npos)
      throw std::length_error("an argument holds a NUL byte");
    AppendField(payload, argument);
    if (payload.size() > kMaxFramePayload) break;  // EncodeFrame refuses it
  }
  return EncodeFrame(kStartRequestKind, payload);
}

std::optional<StartRequest> DecodeStartRequest(std::string_view payload) {
  PayloadReader reader(payload);
  // An empty optional equals no number, so a payload too short for a version is refused here too.
  if (reader.U32() != kStartRequestVersion) return std::nullopt;
  StartRequest request;
  std::optional<std::string> activationToken = TokenField(reader);
  // Read only after a good first token; either failure leaves startupId empty, so one check covers
  // both.
  std::optional<std::string> startupId = activationToken ? TokenField(reader) : std::nullopt;
  if (!startupId) return std::nullopt;
  request.activationToken = std::move(*activationToken);
  request.startupId = std::move(*startupId);
  const std::optional<uint32_t> count = reader.U32();
  if (!count || *count > kMaxStartArguments) return std::nullopt;
  for (uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::string_view> argument = reader.Field(kMaxFramePayload);
    if (!argument || argument->find('\0') != std::string_view::npos) return std::nullopt;
    request.arguments.emplace_back(*argument);
  }
  if (!reader.AtEnd()) return std::nullopt;
  return request;
}

}  // namespace hopp
