/*
 * ReadJpeg and ReadGif are given pictures encoded in memory, and single pixels of the result are
 * compared with the source. JPEG colours are compared with a tolerance, GIF colours exactly.
 * Broken copies are made by cutting the good bytes or changing their size fields and must raise
 * UserError, whereas a stop flag that is already set must raise LoadCancelled.
 */
#include "preview/picture_readers.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "preview/picture_fixtures.h"

namespace hopp {
namespace {

using test::EncodeGif;
using test::EncodeJpeg;
using test::GifLayout;

// The left half is red above blue and the right half is green throughout, so swapped axes, flipped
// rows or exchanged channels show up in a few samples.
Bitmap Quadrants(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Set(x, y, x < w / 2 ? (y < h / 2 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}) : Rgb{0, 255, 0});
  return b;
}

// Even at quality 100 the colour conversion and rounding of JPEG can move a channel slightly, so a
// difference of up to 3 is accepted.
void ExpectNear(Rgb got, Rgb want, const char* name) {
  EXPECT_NEAR(got.r, want.r, 3) << name;
  EXPECT_NEAR(got.g, want.g, 3) << name;
  EXPECT_NEAR(got.b, want.b, 3) << name;
}

TEST(ReadJpeg, DecodesBaselineAndProgressive) {
  // At 32 x 16 the colours change at x = 16 and y = 8, both edges of 8 x 8 blocks, so each block
  // is flat and has no ringing.
  const Bitmap picture = Quadrants(32, 16);
  for (const bool progressive : {false, true}) {
    const char* name = progressive ? "progressive" : "baseline";
    const Bitmap out = ReadJpeg(EncodeJpeg(picture, 100, progressive));
    ASSERT_EQ(out.width, 32) << name;
    ASSERT_EQ(out.height, 16) << name;
    ExpectNear(out.At(2, 2), {255, 0, 0}, name);
    ExpectNear(out.At(2, 13), {0, 0, 255}, name);
    ExpectNear(out.At(29, 8), {0, 255, 0}, name);
  }
}

// Width and height of a baseline file are at fixed offsets of its SOF0 segment.
std::string WithJpegSize(std::string bytes, int w, int h) {
  // After the two marker bytes come a two-byte length and the precision, then height before width,
  // high byte first: 65000 is 0xFDE8 and is stored as FD, E8. A progressive file has another
  // marker and would not be found here.
  const size_t sof = bytes.find("\xFF\xC0");
  bytes[sof + 5] = static_cast<char>(h >> 8);
  bytes[sof + 6] = static_cast<char>(h);
  bytes[sof + 7] = static_cast<char>(w >> 8);
  bytes[sof + 8] = static_cast<char>(w);
  return bytes;
}

TEST(ReadJpeg, FailsCleanlyOnBrokenData) {
  const std::string good = EncodeJpeg(Quadrants(16, 16));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature only", "\xFF\xD8\xFF"},
      {"cut in the header", good.substr(0, 40)},
      {"not a JPEG", "GIF89a plus whatever"},
      {"declares 65000 x 65000", WithJpegSize(good, 65000, 65000)},
      {"declares zero width", WithJpegSize(good, 0, 16)},
  };
  // 65000 is below libjpeg's own limit of 65500 per side, so that limit does not refuse the case;
  // decoded as RGB it would need 12,675,000,000 bytes.
  for (const auto& c : cases) EXPECT_THROW(ReadJpeg(c.bytes), UserError) << c.name;
  // Cut in the picture data: libjpeg pads the rest, a picture of the declared size comes out.
  EXPECT_EQ(ReadJpeg(good.substr(0, good.find("\xFF\xDA") + 20)).width, 16);
}

TEST(ReadJpeg, StopsWhenAsked) {
  // The file is sound and the flag is set before the call, so only the flag can be the cause of
  // the exception.
  const std::atomic<bool> stop{true};
  EXPECT_THROW(ReadJpeg(EncodeJpeg(Quadrants(8, 8)), &stop), LoadCancelled);
}

// Four pixels with four different colours: the colour found tells which pixel was read. Index 1,
// for instance, is at (1, 0).
GifLayout TwoByTwo() {
  GifLayout layout;
  layout.width = layout.height = 2;
  layout.palette = {{10, 20, 30}, {200, 100, 0}, {0, 0, 255}, {1, 2, 3}};
  layout.indices = {0, 1, 2, 3};
  return layout;
}

TEST(ReadGif, DecodesTheFirstFrameExactly) {
  // The frame covers (1, 1) to (2, 2) of a 4 x 3 screen. Screen pixel (2, 2) is thus frame pixel
  // (1, 1) with index 3, and (0, 0) lies outside and takes background index 2.
  GifLayout placed = TwoByTwo();
  placed.screenWidth = 4;
  placed.screenHeight = 3;
  placed.left = 1;
  placed.top = 1;
  placed.background = 2;
  GifLayout transparent = TwoByTwo();
  transparent.transparent = 1;
  transparent.background = 3;
  // Later frames have index 1 at (0, 0), so a reader that went on to the second frame would return
  // `second` there.
  GifLayout animated = TwoByTwo();
  animated.frames = 3;
  // Rows 0, 3, 6 and 9 are white. The rows tested are ones where ignoring the passes gives the
  // wrong colour: the file's fourth row is row 2, which is black where row 3 is white.
  GifLayout interlaced;
  interlaced.width = 1;
  interlaced.height = 11;
  interlaced.interlace = true;
  for (int y = 0; y < 11; ++y) interlaced.indices.push_back(y % 3 == 0);

  const Rgb first{10, 20, 30}, second{200, 100, 0}, third{0, 0, 255}, fourth{1, 2, 3};
  const struct {
    const char* name;
    GifLayout layout;
    int x, y;
    Rgb want;
  } cases[] = {
      {"plain", TwoByTwo(), 1, 1, fourth},
      {"plain, second pixel", TwoByTwo(), 1, 0, second},
      {"frame offset on the screen", placed, 2, 2, fourth},
      {"screen outside the frame shows the background", placed, 0, 0, third},
      {"transparent index shows the background", transparent, 1, 0, fourth},
      {"animation: first frame only", animated, 0, 0, first},
      {"interlaced row 3", interlaced, 0, 3, {255, 255, 255}},
      {"interlaced row 4", interlaced, 0, 4, {0, 0, 0}},
      {"interlaced row 9", interlaced, 0, 9, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    const Bitmap out = ReadGif(EncodeGif(c.layout));
    ASSERT_GT(out.width, c.x) << c.name;
    ASSERT_GT(out.height, c.y) << c.name;
    EXPECT_EQ(out.At(c.x, c.y), c.want) << c.name;
  }
  // The picture has the width of the screen, 4, not that of the 2-pixel frame.
  EXPECT_EQ(ReadGif(EncodeGif(placed)).width, 4);
}

TEST(ReadGif, FailsCleanlyOnBrokenData) {
  const std::string good = EncodeGif(TwoByTwo());
  GifLayout huge = TwoByTwo();
  // Only the screen is enlarged, to the most its 16-bit fields can hold; the frame stays 2 x 2, so
  // a check of the frame alone would miss it.
  huge.screenWidth = huge.screenHeight = 65535;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature only", "GIF89a"},
      {"cut in the picture", good.substr(0, good.size() - 6)},
      {"no image", good.substr(0, 13 + 12) + ";"},
      {"screen of 65535 x 65535", EncodeGif(huge)},
      {"not a GIF", "\xFF\xD8\xFF\xE0"},
  };
  for (const auto& c : cases) EXPECT_THROW(ReadGif(c.bytes), UserError) << c.name;
  const std::atomic<bool> stop{true};
  EXPECT_THROW(ReadGif(good, &stop), LoadCancelled);
}

}  // namespace
}  // namespace hopp
