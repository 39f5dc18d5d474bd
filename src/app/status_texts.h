#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace hopp {

// The three panels of the status bar, each a language slot followed directly by its figure:
// "Hit Count:12/480", "ReLoad Time:5312ms", "Last Update:09:41 07".
std::string HitCountText(const std::string& slot, size_t hits, size_t entries);
std::string ReloadTimeText(const std::string& slot, uint32_t reloadTimeMs);
// Local time as "hh:mm ss"; nothing after the slot before the first rebuild has finished.
std::string LastUpdateText(const std::string& slot, std::chrono::system_clock::time_point when);

}  // namespace hopp
