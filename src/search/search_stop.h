#pragma once
#include <stop_token>

namespace hopp {

// Thrown by a scan that saw its stop token set: the search was overtaken by a newer one, and
// nothing it found so far may reach the window.
struct SearchStopped {};

inline void ThrowIfStopped(const std::stop_token& stop) {
  if (stop.stop_requested()) throw SearchStopped();
}

}  // namespace hopp
