// Enhanced metafiles written by the tests, played through the metafile reader and through the
// preview's load: the default brush is white, a selected brush fills, and the picture has the
// header's size before it is scaled into the box.
#include "preview/emf_reader_qt.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>

#include "base/errors.h"
#include "preview/emf_fixture.h"
#include "preview/preview_load_qt.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

void NeedApplication() {
  static int argc = 1;
  static char name[] = "emf_reader_qt_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

constexpr Rgb kWhite{255, 255, 255}, kRed{255, 0, 0};

TEST(EmfReader, TheDefaultBrushIsWhiteAndTheDefaultPenBlack) {
  NeedApplication();
  const Bitmap picture = ReadEmf(test::EmfWriter(100, 50).Rectangle(10, 10, 60, 40).Bytes());
  ASSERT_EQ(picture.width, 100);
  ASSERT_EQ(picture.height, 50);
  EXPECT_EQ(picture.At(35, 25), kWhite);  // inside
  // The outline, drawn smoothed across rows 9 to 11.
  const int darkest = std::min({picture.At(35, 9).g, picture.At(35, 10).g, picture.At(35, 11).g});
  EXPECT_LT(darkest, 96);
  EXPECT_EQ(picture.At(80, 45), kWhite);  // the page outside
}

TEST(EmfReader, ASelectedBrushFills) {
  NeedApplication();
  const Bitmap picture = ReadEmf(
      test::EmfWriter(40, 40).SolidBrush(1, 0x0000FF).NoPen().Rectangle(0, 0, 20, 20).Bytes());
  EXPECT_EQ(picture.At(10, 10), kRed);
  EXPECT_EQ(picture.At(30, 30), kWhite);
}

TEST(EmfReader, ADamagedFileFailsWithAReason) {
  NeedApplication();
  const std::string bytes = test::EmfWriter(40, 40).Rectangle(0, 0, 20, 20).Bytes();
  EXPECT_THROW(ReadEmf(bytes.substr(0, bytes.size() - 8)), UserError);
}

TEST(EmfReader, ThePreviewScalesAMetafileIntoTheBox) {
  NeedApplication();
  test::TempTree tree;
  const std::string bytes = test::EmfWriter(100, 50).Rectangle(10, 10, 60, 40).Bytes();
  const std::string path = tree.WriteFile("drawing.emf", bytes);
  PreviewRequest request;
  request.path = path;
  request.boxWidth = request.boxHeight = 300;
  const PreviewResult result = LoadPreview(request, nullptr);
  ASSERT_EQ(result.kind, PreviewResult::Kind::Painted) << result.error;
  EXPECT_EQ(result.kept.size(), QSize(200, 100));  // the factor is capped at 2

  tree.WriteFile("drawing.emf", bytes.substr(0, bytes.size() - 8));  // still named so by content
  EXPECT_EQ(LoadPreview(request, nullptr).kind, PreviewResult::Kind::Failed);
}

}  // namespace
}  // namespace hopp
