#pragma once
#include "preview/bitmap.h"

namespace hopp {

// Area-averaging resample of `source` to `width` x `height`: each target pixel is the mean of the
// source area it covers, weighted by overlap (enlarging repeats source pixels). Raises UserError
// for a source or target with a side under 1 pixel.
Bitmap ResampleBitmap(const Bitmap& source, int width, int height);

struct ScaledSize {
  int width = 0;
  int height = 0;
  bool resample = false;  // false: the source is used as it is
};

// The size a w x h picture gets in a W x H box: shrunk to fit with its proportions kept, grown to
// at most twice its size; never under 1 pixel.
ScaledSize ScaleToBoxSize(int w, int h, int boxWidth, int boxHeight);

// `picture` centred on a W x H canvas filled with `back`, or with the picture's top-left pixel
// when `autoBack` is set; a picture larger than the canvas is clipped around its centre.
Bitmap ComposeOnBox(const Bitmap& picture, int boxWidth, int boxHeight, Rgb back, bool autoBack);

}  // namespace hopp
