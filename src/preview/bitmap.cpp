/*
 * Allocates and fills packed RGB pictures, gives access to single pixels, and holds the size limit
 * that picture readers check before they allocate.
 */
#include "preview/bitmap.h"

#include <string>

#include "base/errors.h"

namespace hopp {

Bitmap::Bitmap(int w, int h, Rgb fill) : width(w), height(h) {
  CheckPictureSize(w < 0 ? 0 : w, h < 0 ? 0 : h, "picture");
  pixels.resize(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = fill.r;
    pixels[i + 1] = fill.g;
    pixels[i + 2] = fill.b;
  }
}

// x and y are not checked, so callers keep them inside the picture.
Rgb Bitmap::At(int x, int y) const {
  const uint8_t* p = Row(y) + x * 3;
  return {p[0], p[1], p[2]};
}

void Bitmap::Set(int x, int y, Rgb c) {
  uint8_t* p = Row(y) + x * 3;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

bool PictureSizeAllowed(uint64_t width, uint64_t height, uint64_t bytesPerPixel) {
  // Bounding each side by 2^30 keeps the product below in 64 bits: 2^60 pixels times 4 bytes is
  // 2^62.
  if (width > (1u << 30) || height > (1u << 30)) return false;
  return width * height * bytesPerPixel <= kMaxPictureBytes;
}

void CheckPictureSize(uint64_t width, uint64_t height, const char* what) {
  if (!PictureSizeAllowed(width, height))
    throw UserError(std::string("The ") + what + " is too large (" + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels)");
}

}  // namespace hopp
