#include "preview/bitmap_utils.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace hopp {
namespace {

// A w x h picture whose red channel holds `reds` (rows top first); green and blue are 0 and 9.
Bitmap Reds(int w, int h, std::vector<uint8_t> reds) {
  Bitmap b(w, h);
  for (int i = 0; i < w * h; ++i) b.Set(i % w, i / w, {reds[i], 0, 9});
  return b;
}

std::vector<uint8_t> RedsOf(const Bitmap& b) {
  std::vector<uint8_t> out;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) out.push_back(b.At(x, y).r);
  return out;
}

TEST(ResampleBitmap, AveragesCoveredAreasExactly) {
  struct Case {
    const char* name;
    Bitmap source;
    int width, height;
    std::vector<uint8_t> want;
  } cases[] = {
      {"2x2 to 1x1 is the mean", Reds(2, 2, {0, 255, 100, 50}), 1, 1, {101}},
      {"4x4 to 2x2 averages blocks",
       Reds(4, 4, {0, 4, 10, 10, 8, 12, 10, 10, 1, 1, 200, 0, 1, 1, 0, 0}),
       2,
       2,
       {6, 10, 1, 50}},
      {"3 to 2 weighs partial pixels", Reds(3, 1, {0, 90, 180}), 2, 1, {30, 150}},
      {"1x1 to 2x3 repeats", Reds(1, 1, {200}), 2, 3, {200, 200, 200, 200, 200, 200}},
      {"2 to 4 repeats each pixel twice", Reds(2, 1, {10, 250}), 4, 1, {10, 10, 250, 250}},
      {"same size copies", Reds(2, 1, {7, 8}), 2, 1, {7, 8}},
  };
  for (const Case& c : cases) {
    const Bitmap out = ResampleBitmap(c.source, c.width, c.height);
    ASSERT_EQ(out.width, c.width) << c.name;
    ASSERT_EQ(out.height, c.height) << c.name;
    EXPECT_EQ(RedsOf(out), c.want) << c.name;
    EXPECT_EQ(out.At(0, 0).b, 9) << c.name;  // a flat channel stays flat
  }
}

TEST(ResampleBitmap, RefusesEmptySourceOrTarget) {
  EXPECT_THROW(ResampleBitmap(Bitmap(), 10, 10), UserError);
  EXPECT_THROW(ResampleBitmap(Bitmap(0, 5), 10, 10), UserError);
  EXPECT_THROW(ResampleBitmap(Reds(1, 1, {1}), 0, 10), UserError);
}

TEST(ScaleToBoxSize, FitsKeepsProportionsAndCapsGrowth) {
  struct Case {
    int w, h, boxW, boxH;
    ScaledSize want;
  } cases[] = {
      {100, 50, 300, 300, {200, 100, true}},    // grows, at most twice
      {600, 300, 300, 300, {300, 150, true}},   // shrinks to fit
      {300, 300, 300, 300, {300, 300, false}},  // same size: copied
      {300, 600, 300, 300, {150, 300, true}},
      {5, 4, 100, 2, {2, 2, true}},         // 2.5 rounds to even
      {7, 4, 100, 2, {4, 2, true}},         // 3.5 rounds to even
      {1000, 1, 300, 300, {300, 1, true}},  // never under one pixel
  };
  for (const Case& c : cases) {
    const ScaledSize s = ScaleToBoxSize(c.w, c.h, c.boxW, c.boxH);
    EXPECT_EQ(s.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.want.height) << c.w << "x" << c.h;
    EXPECT_EQ(s.resample, c.want.resample) << c.w << "x" << c.h;
  }
}

TEST(ComposeOnBox, CentresOnAutoOrChosenBackground) {
  Bitmap picture(2, 2, {255, 0, 0});
  picture.Set(0, 0, {0, 0, 0});
  const Rgb white{255, 255, 255};
  const Bitmap autoBack = ComposeOnBox(picture, 5, 4, white, true);
  EXPECT_EQ(autoBack.At(0, 0), (Rgb{0, 0, 0}));  // black corner pixel: black surround
  EXPECT_EQ(autoBack.At(4, 3), (Rgb{0, 0, 0}));
  EXPECT_EQ(autoBack.At(1, 1), (Rgb{0, 0, 0}));  // the picture at ((5-2) div 2, (4-2) div 2)
  EXPECT_EQ(autoBack.At(2, 2), (Rgb{255, 0, 0}));
  const Bitmap manual = ComposeOnBox(picture, 5, 4, white, false);
  EXPECT_EQ(manual.At(0, 0), white);
  EXPECT_EQ(manual.At(3, 3), white);
  EXPECT_EQ(manual.At(2, 1), (Rgb{255, 0, 0}));
  // Larger than the box: clipped around its centre, never written outside.
  const Bitmap clipped = ComposeOnBox(Bitmap(9, 9, {1, 2, 3}), 3, 3, white, false);
  EXPECT_EQ(clipped.At(0, 0), (Rgb{1, 2, 3}));
  EXPECT_EQ(clipped.pixels.size(), 27u);
}

}  // namespace
}  // namespace hopp
