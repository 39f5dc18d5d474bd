#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The X11 start-up notification a launcher begins for a start: its id (DESKTOP_STARTUP_ID)
// carries the time of the user's action, and the launch feedback ends with a "remove" message
// broadcast on the root window in 20-byte pieces.

namespace hopp {

// The time after the id's last "_TIME" (what window managers compare for focus-stealing
// prevention); nullopt when there is none or it is not a 32-bit number.
std::optional<uint32_t> StartupTimestamp(std::string_view startupId);

// "remove: ID=" with the id quoted, and the terminating NUL.
std::string StartupRemoveMessage(std::string_view startupId);

// The message in the pieces that the client messages carry, the last padded with NULs.
std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message);

}  // namespace hopp
