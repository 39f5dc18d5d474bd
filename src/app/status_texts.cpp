/*
 * Builds the status bar's texts by appending each figure to its slot, which must bring its own
 * separator such as a colon.
 */
#include "app/status_texts.h"

#include <cstdio>
#include <ctime>

namespace hopp {

std::string HitCountText(const std::string& slot, size_t hits, size_t entries) {
  return slot + std::to_string(hits) + "/" + std::to_string(entries);
}

std::string ReloadTimeText(const std::string& slot, uint32_t reloadTimeMs) {
  return slot + std::to_string(reloadTimeMs) + "ms";
}

std::string LastUpdateText(const std::string& slot, std::chrono::system_clock::time_point when) {
  if (when.time_since_epoch().count() == 0) return slot;
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  // "09:41 07" takes 8 characters and a NUL, so it fits the 16 bytes.
  std::snprintf(text, sizeof text, "%02d:%02d %02d", local.tm_hour, local.tm_min, local.tm_sec);
  return slot + text;
}

}  // namespace hopp
