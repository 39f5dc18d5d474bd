/*
 * Validates an enhanced metafile without playing it and works out its pixel size. The fixed header
 * fields are tested first, then the chain of records is walked to its end record, and only then is
 * the size computed from the frame or the bounds. Each failure leaves through Refuse, so a
 * returned size means that all the checks passed.
 */
#include "preview/emf_records.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/errors.h"
#include "preview/bitmap.h"

namespace hopp {
namespace {

constexpr uint32_t kHeaderRecord = 1;
constexpr uint32_t kEndRecord = 14;
constexpr size_t kHeaderBytes = 88;          // the header record without its extensions
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"

uint32_t U32(std::string_view bytes, size_t at) {
  uint32_t v;
  // Copied rather than read through a cast pointer, since the bytes need not be aligned.
  std::memcpy(&v, bytes.data() + at, 4);
  return v;  // little-endian machines only, as the host is
}

int32_t I32(std::string_view bytes, size_t at) {
  return static_cast<int32_t>(U32(bytes, at));
}

[[noreturn]] void Refuse(const std::string& why) {
  throw UserError("Not a readable enhanced metafile: " + why);
}

void CheckRecordChain(std::string_view bytes) {
  size_t at = 0;
  for (size_t records = 0; records < kMaxEmfRecords; ++records) {
    if (bytes.size() - at < 8) Refuse("it is truncated");
    const uint32_t type = U32(bytes, at);
    const uint32_t size = U32(bytes, at + 4);
    // The minimum of 8 makes the walk advance, and the last test keeps `at` within the file, so
    // the subtractions here cannot wrap.
    if (size < 8 || size % 4 != 0 || size > bytes.size() - at) Refuse("a record is damaged");
    if (type == kEndRecord) return;
    at += size;
  }
  Refuse("it holds too many records");
}

// Hundredths of a millimetre to pixels at 96 per inch.
double FramePixels(int64_t hundredthsOfMm) {
  return static_cast<double>(hundredthsOfMm) * 96.0 / 2540.0;
}

}  // namespace

EmfSize CheckEmfRecords(std::string_view bytes) {
  if (bytes.size() > kMaxEmfBytes) Refuse("it is larger than 64 MiB");
  if (bytes.size() < kHeaderBytes || U32(bytes, 0) != kHeaderRecord || U32(bytes, 40) != kSignature)
    Refuse("its header is missing");
  if (U32(bytes, 4) < kHeaderBytes) Refuse("its header is damaged");
  CheckRecordChain(bytes);
  // Widened to 64 bits because the difference of two 32-bit values can overflow 32 bits.
  const int64_t frameWidth = int64_t{I32(bytes, 32)} - I32(bytes, 24);
  const int64_t frameHeight = int64_t{I32(bytes, 36)} - I32(bytes, 28);
  double width = FramePixels(frameWidth), height = FramePixels(frameHeight);
  // One side below a pixel is enough to take both sides from the bounds. A frame 2540 units wide
  // is 96 pixels.
  if (std::lround(width) < 1 || std::lround(height) < 1) {
    // No frame: the bounds, in device pixels and inclusive.
    width = static_cast<double>(int64_t{I32(bytes, 16)} - I32(bytes, 8) + 1);
    height = static_cast<double>(int64_t{I32(bytes, 20)} - I32(bytes, 12) + 1);
  }
  if (!(width >= 0.5 && height >= 0.5)) Refuse("it has no width or height");
  // Bounds can span about 2^32 pixels, so this comes before the casts to int.
  if (width > 1e9 || height > 1e9) Refuse("its picture is too large");
  const EmfSize size{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
  // Played onto a 32-bit picture.
  if (!PictureSizeAllowed(static_cast<uint64_t>(size.width), static_cast<uint64_t>(size.height), 4))
    Refuse("its picture is too large (" + std::to_string(size.width) + " x " +
           std::to_string(size.height) + " pixels)");
  return size;
}

}  // namespace hopp
