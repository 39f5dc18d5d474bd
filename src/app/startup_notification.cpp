/*
 * Reads the time out of a start-up id and builds the message that ends the launcher's feedback,
 * first as one string, then cut up for sending.
 */
#include "app/startup_notification.h"

#include <algorithm>
#include <charconv>

namespace hopp {

std::optional<uint32_t> StartupTimestamp(std::string_view startupId) {
  const size_t at = startupId.rfind("_TIME");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startupId.substr(at + 5);
  uint32_t time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  // Everything after the marker must be digits: "_TIME123" gives 123, while "_TIME12x", a bare
  // "_TIME" and "_TIME4294967296" (too large) give nothing.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
    return std::nullopt;
  return time;
}

std::string StartupRemoveMessage(std::string_view startupId) {
  std::string message = "remove: ID=\"";
  for (const char c : startupId) {
    if (c == '"' || c == '\\') message.push_back('\\');
    message.push_back(c);
  }
  message += '"';
  message.push_back('\0');
  return message;
}

std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message) {
  std::vector<std::array<char, 20>> pieces;
  // A 41-byte message gives pieces of 20, 20 and 1 bytes, the last followed by 19 NULs.
  for (size_t at = 0; at < message.size(); at += 20) {
    std::array<char, 20> piece{};
    const std::string_view part = message.substr(at, 20);
    std::copy(part.begin(), part.end(), piece.begin());
    pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace hopp
