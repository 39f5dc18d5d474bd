#pragma once
#include <atomic>
#include <exception>
#include <string_view>

#include "preview/bitmap.h"

namespace hopp {

// Raised by a reader that saw the stop request of its loader.
class LoadCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "picture load cancelled"; }
};

// A stop request a reader polls between rows; null means never.
using StopRequest = const std::atomic<bool>*;

inline void ThrowIfStopped(StopRequest stop) {
  if (stop && stop->load(std::memory_order_relaxed)) throw LoadCancelled();
}

// Decoders of whole files held in memory. Each yields the picture or raises UserError (broken,
// truncated or oversized data, see kMaxPictureBytes) or LoadCancelled; none ever ends the process.
Bitmap ReadJpeg(std::string_view bytes, StopRequest stop = nullptr);
Bitmap ReadGif(std::string_view bytes, StopRequest stop = nullptr);  // the first frame

}  // namespace hopp
