/*
 * A SpiHost is pointed at folders that mix real plug-in modules with decoys, and the tests check
 * which are kept, in what order and with which masks. The kept plug-ins then decode PNG files
 * written by EncodePng(), through DecodeWithPlugins(). BitmapFromDib is tested alone on a
 * hand-made bitmap, as it needs no module.
 */
#include "preview/spi_host.h"

#include <gtest/gtest.h>
#include <hopp/spi.h>
#include <png.h>

#include <cstring>
#include <filesystem>

#include "base/errors.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

// A PNG of `picture`, RGBA with the given alpha everywhere.
std::string EncodePng(const Bitmap& picture, uint8_t alpha = 255) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.At(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, alpha});
    }
  // libpng's simplified interface needs the structure zeroed and its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no memory given, the call only works out the size; the second call writes. A row stride
  // of 0 means rows packed without gaps, as `rgba` is filled.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// A plug-in folder holding copies of the given built modules and some files that are none.
std::string PluginFolder(test::TempTree& tree, const std::string& rel,
                         const std::vector<fs::path>& modules) {
  // The three decoys also end in .spi, so the name alone cannot decide what is a plug-in. The
  // first has the opening bytes of a Windows module; its length is given because zero bytes occur
  // within it.
  const std::string folder = tree.MakeDir(rel);
  for (const fs::path& m : modules) fs::copy_file(m, folder + "/" + m.filename().string());
  tree.WriteFile(rel + "/windows.spi", std::string("MZ\x90\0\3\0\0\0", 8) + std::string(200, '\0'));
  tree.WriteFile(rel + "/notes.spi", "not a plug-in at all");
  tree.WriteFile(rel + "/empty.spi");
  return folder;
}

const fs::path kPng = fs::path(HOPP_PLUGIN_BUILD_DIR) / "ifpng.spi";
const fs::path kArchive = fs::path(HOPP_TEST_PLUGIN_DIR) / "test_archive_plugin.spi";
const fs::path kMasks = fs::path(HOPP_TEST_PLUGIN_DIR) / "test_masks_plugin.spi";

// SearchFolder() returns how many plug-ins it added, not how many the host holds, and a missing
// folder counts as 0 without an exception. Plug-ins stay in the order of the searches, which the
// indices below rely on.
TEST(SpiHost, LoadsOnlyPictureReadersOnceEach) {
  test::TempTree tree;
  const std::string first = PluginFolder(tree, "first", {kPng, kArchive});
  tree.WriteFile("first/.hidden.spi");
  const std::string second = PluginFolder(tree, "second", {kMasks});
  SpiHost host;
  EXPECT_EQ(host.SearchFolder(first), 1u);        // the archive plug-in and non-modules left out
  EXPECT_EQ(host.SearchFolder(first + "/"), 0u);  // the same folder again loads nothing new
  EXPECT_EQ(host.SearchFolder(tree.Path("missing")), 0u);
  EXPECT_EQ(host.SearchFolder(second), 1u);  // a second folder adds, the first stays
  ASSERT_EQ(host.plugins().size(), 2u);
  // The path is joined with a single slash and stays that of the first search, although the second
  // named the folder with a slash at its end.
  EXPECT_EQ(host.plugins()[0]->path(), first + "/ifpng.spi");
  EXPECT_EQ(host.plugins()[0]->version(), "00IN");
  EXPECT_EQ(host.plugins()[0]->formats(), std::vector<std::string>{"PNG picture"});
  EXPECT_EQ(host.plugins()[1]->extensions(),
            (std::vector<std::string>{"*.tga;*.tpic;*.vda", "*.pcx"}));
  // One line per mask of each plug-in's first extension entry; later entries unused.
  EXPECT_EQ(PluginMasksOf(host.plugins()),
            (std::vector<std::string>{"*.png", "*.tga", "*.tpic", "*.vda"}));
}

TEST(SpiHost, LoadsOnlyByAbsolutePath) {
  // A bare file name gives nullptr, not an exception, so callers have to test the result.
  EXPECT_EQ(SpiPlugin::Load("ifpng.spi"), nullptr);
  EXPECT_NE(SpiPlugin::Load(kPng.string()), nullptr);
}

TEST(SpiHost, PngPluginDecodesForReal) {
  test::TempTree tree;
  SpiHost host;
  // The masks plug-in is loaded as well, so decoding has to go by the plug-in that can read the
  // file.
  host.SearchFolder(PluginFolder(tree, "plugins", {kPng, kMasks}));
  // The odd pixels sit in opposite corners, so reversed rows or columns would change the result;
  // their channels differ, so swapped red and blue would too.
  Bitmap picture(3, 2, {0, 0, 255});
  picture.Set(0, 0, {255, 0, 0});
  picture.Set(2, 1, {10, 200, 30});
  const Bitmap out =
      DecodeWithPlugins(host.plugins(), tree.WriteFile("p.png", EncodePng(picture)), nullptr);
  EXPECT_EQ(out, picture);
  // Half transparent pixels are laid on white.
  const Bitmap faded = DecodeWithPlugins(
      host.plugins(), tree.WriteFile("f.png", EncodePng(Bitmap(1, 1, {0, 0, 0}), 128)), nullptr);
  // Black at alpha 128 lets 255 - 128 = 127 of the white through.
  EXPECT_EQ(faded.At(0, 0), (Rgb{127, 127, 127}));
  const std::string png = EncodePng(picture);
  const struct {
    const char* name;
    std::string bytes;
  } broken[] = {
      {"truncated", png.substr(0, png.size() / 2)}, {"not a PNG", "GIF89a"}, {"empty", ""}};
  for (const auto& c : broken)
    EXPECT_THROW(DecodeWithPlugins(host.plugins(), tree.WriteFile("b.png", c.bytes), nullptr),
                 UserError)
        << c.name;
  // A file that cannot be opened fails with the same UserError as one that cannot be decoded.
  EXPECT_THROW(DecodeWithPlugins(host.plugins(), tree.Path("missing.png"), nullptr), UserError);
}

TEST(BitmapFromDib, ReadsPaletteAndTopDownLayouts) {
#pragma pack(push, 1)
  // Packed so that the palette follows the 40-byte header directly, as the bitmap layout demands.
  struct Info {
    SpiBitmapInfoHeader header;
    uint8_t palette[2][4];
  };
#pragma pack(pop)
  Info info{};
  // 3 pixels wide and 1 bit deep with two palette entries; the negative height of -2 means that
  // the top row is stored first.
  info.header = {40, 3, -2, 1, 1, 0, 0, 0, 0, 2, 0};
  // Palette entries are stored blue, green, red, so entry 0 is red and entry 1 is blue.
  const uint8_t palette[2][4] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
  std::memcpy(info.palette, palette, sizeof palette);
  // The highest bit is the leftmost pixel and rows are padded to 4 bytes. Bits 101 give blue, red,
  // blue, and 010 in the next row puts blue at (1, 1). Read bottom-up, (0, 0) would come out red.
  const uint8_t bits[] = {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0};  // top row first
  const Bitmap out = BitmapFromDib(&info, bits);
  ASSERT_EQ(out.width, 3);
  ASSERT_EQ(out.height, 2);
  EXPECT_EQ(out.At(0, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(out.At(1, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(out.At(1, 1), (Rgb{0, 0, 255}));
  // Only the depth changes, so the refusal is due to the 16 bits.
  info.header.biBitCount = 16;
  EXPECT_THROW(BitmapFromDib(&info, bits), UserError);
}

}  // namespace
}  // namespace hopp
