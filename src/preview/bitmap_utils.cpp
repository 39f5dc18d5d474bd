/*
 * Resizes pictures by area averaging, works out the size that fits a box, and centres a picture on
 * a canvas. Resampling first lists, once per target column and once per target row, the source
 * pixels covered and their overlap, then combines the two lists for every target pixel. The three
 * public functions share no state.
 */
#include "preview/bitmap_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/errors.h"

namespace hopp {
namespace {

struct Tap {
  int index;
  float weight;
};

// For each target column (or row) the source columns it covers and their overlap lengths.
std::vector<std::vector<Tap>> CoverageTaps(int sourceSize, int targetSize, float factor) {
  std::vector<std::vector<Tap>> taps(targetSize);
  for (int j = 0; j < targetSize; ++j) {
    const float from = static_cast<float>(j) * factor;
    // Keeps an edge on a whole number from reaching the next source pixel. With 4 columns shrunk
    // to 2 the factor is 2, so target 0 ends just under 2 and takes sources 0 and 1.
    const float to = static_cast<float>(j + 1) * factor - 0.000001f;
    const int first = std::clamp(static_cast<int>(std::floor(from)), 0, sourceSize - 1);
    const int last = std::clamp(static_cast<int>(std::floor(to)), first, sourceSize - 1);
    for (int l = first; l <= last; ++l) {
      const float overlap =
          std::min(static_cast<float>(l + 1), to) - std::max(static_cast<float>(l), from);
      // At larger coordinates the small offset is lost in float precision, and the next source
      // pixel turns up with an overlap of 0.
      if (overlap > 0) taps[j].push_back({l, overlap});
    }
  }
  return taps;
}

uint8_t RoundChannel(float value) {
  return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
}

}  // namespace

Bitmap ResampleBitmap(const Bitmap& source, int width, int height) {
  if (source.width < 1 || source.height < 1) throw UserError("Cannot resample an empty picture");
  if (width < 1 || height < 1) throw UserError("Cannot resample a picture to an empty size");
  const float fx = static_cast<float>(source.width) / static_cast<float>(width);
  const float fy = static_cast<float>(source.height) / static_cast<float>(height);
  const float area = fx * fy;
  const auto columns = CoverageTaps(source.width, width, fx);
  const auto rows = CoverageTaps(source.height, height, fy);
  Bitmap target(width, height);
  for (int i = 0; i < height; ++i) {
    uint8_t* out = target.Row(i);
    for (int j = 0; j < width; ++j) {
      float sum[3] = {0, 0, 0};
      for (const Tap& row : rows[i]) {
        const uint8_t* in = source.Row(row.index);
        for (const Tap& column : columns[j]) {
          const float w = row.weight * column.weight;
          const uint8_t* p = in + column.index * 3;
          sum[0] += p[0] * w;
          sum[1] += p[1] * w;
          sum[2] += p[2] * w;
        }
      }
      for (int c = 0; c < 3; ++c) out[j * 3 + c] = RoundChannel(sum[c] / area);
    }
  }
  return target;
}

ScaledSize ScaleToBoxSize(int w, int h, int boxWidth, int boxHeight) {
  if (w < 1 || h < 1) return {};
  const double bx = std::min(2.0, static_cast<double>(boxWidth) / w);
  const double by = std::min(2.0, static_cast<double>(boxHeight) / h);
  // Only an exact fit on both sides skips resampling.
  if (bx == 1 && by == 1) return {w, h, false};
  // The smaller factor fits both sides: 100 x 50 in a 150 x 150 box gives 1.5 and 2, hence 150 x
  // 75.
  const double s = by < bx ? by : bx;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const int width = std::max(1, static_cast<int>(std::nearbyint(s * w)));
  const int height = std::max(1, static_cast<int>(std::nearbyint(s * h)));
  return {width, height, true};
}

Bitmap ComposeOnBox(const Bitmap& picture, int boxWidth, int boxHeight, Rgb back, bool autoBack) {
  if (autoBack && !picture.Empty()) back = picture.At(0, 0);
  Bitmap box(std::max(boxWidth, 0), std::max(boxHeight, 0), back);
  const int left = (box.width - picture.width) / 2;
  const int top = (box.height - picture.height) / 2;
  // left is negative for a picture wider than the box: 10 columns on 4 give left -3, x0 0 and x1
  // 4, so picture columns 3 to 6 are copied.
  const int x0 = std::max(0, left), x1 = std::min(box.width, left + picture.width);
  const int y0 = std::max(0, top), y1 = std::min(box.height, top + picture.height);
  // A negative width would become a huge unsigned byte count in memcpy.
  if (x0 >= x1) return box;
  for (int y = y0; y < y1; ++y)
    std::memcpy(box.Row(y) + x0 * 3, picture.Row(y - top) + (x0 - left) * 3,
                static_cast<size_t>(x1 - x0) * 3);
  return box;
}

}  // namespace hopp
