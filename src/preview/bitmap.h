#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hopp {

// Largest decoded picture a reader may produce: its declared size is checked against this before
// anything is allocated, so a hostile header cannot exhaust memory.
constexpr size_t kMaxPictureBytes = 256u << 20;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A 24-bit picture, rows top first, each pixel R, G, B, rows packed without padding.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Bitmap() = default;
  Bitmap(int w, int h, Rgb fill = {});
  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 3; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 3; }
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb c);
  bool operator==(const Bitmap&) const = default;
};

// True when a picture of w x h pixels at `bytesPerPixel` fits under kMaxPictureBytes.
bool PictureSizeAllowed(uint64_t width, uint64_t height, uint64_t bytesPerPixel = 3);

// Raises UserError unless PictureSizeAllowed; `what` names the format in the message.
void CheckPictureSize(uint64_t width, uint64_t height, const char* what);

}  // namespace hopp
