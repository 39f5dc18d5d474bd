/*
 * Decodes the first image of a GIF held in memory with giflib and draws it on a canvas of the
 * file's screen size. Extension blocks before the image are read for a transparent colour, then
 * the frame's rows are decoded one by one and placed at the frame's offset. Pixels that are
 * transparent or outside the frame keep the background colour.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/errors.h"
#include "preview/picture_readers.h"

namespace hopp {
namespace {

struct MemoryInput {
  std::string_view bytes;
  size_t offset = 0;
};

// Hands giflib the next bytes. Near the end it returns fewer than asked for, which giflib takes as
// a read error; offset never passes the size, so the subtraction cannot wrap.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const size_t n =
      std::min(static_cast<size_t>(std::max(count, 0)), input->bytes.size() - input->offset);
  std::memcpy(buffer, input->bytes.data() + input->offset, n);
  input->offset += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// A failed open leaves no handle to ask, so its error code is passed in directly.
[[noreturn]] void Fail(const GifFileType* gif, int error = 0) {
  if (gif && !error) error = gif->Error;
  const char* text = GifErrorString(error);
  throw UserError(std::string("Cannot read the GIF picture: ") + (text ? text : "broken data"));
}

// Skips extension blocks up to the first image; returns the transparent colour index or -1.
int SkipToFirstImage(GifFileType* gif) {
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) Fail(gif);
    if (record == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (record == TERMINATE_RECORD_TYPE)
      throw UserError("Cannot read the GIF picture: it holds no image");
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(gif);
    // The first byte of a block is its length and the data follow it; a graphics control block
    // carries 4 data bytes.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
    }
    // The remaining sub-blocks must be consumed, or the next record would be read from the middle
    // of this extension. A null block marks the end.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(gif);
    }
  }
}

Rgb ColorAt(const ColorMapObject* map, int index, Rgb otherwise) {
  if (!map || index < 0 || index >= map->ColorCount) return otherwise;
  const GifColorType& c = map->Colors[index];
  return {c.Red, c.Green, c.Blue};
}

}  // namespace

Bitmap ReadGif(std::string_view bytes, StopRequest stop) {
  // Declared before the handle so that it outlives it, as giflib keeps a pointer to it.
  MemoryInput input{bytes};
  int error = 0;
  GifHandle gif(DGifOpen(&input, ReadFromMemory, &error));
  if (!gif) Fail(nullptr, error);
  const int transparent = SkipToFirstImage(gif.get());
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) Fail(gif.get());
  const GifImageDesc& frame = gif->Image;
  // The frame's own colour table takes precedence over the global one.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  const int canvasWidth = gif->SWidth > 0 ? gif->SWidth : frame.Width;
  const int canvasHeight = gif->SHeight > 0 ? gif->SHeight : frame.Height;
  if (frame.Width <= 0 || frame.Height <= 0 || canvasWidth <= 0 || canvasHeight <= 0)
    throw UserError("Cannot read the GIF picture: it has no width or height");
  CheckPictureSize(canvasWidth, canvasHeight, "GIF picture");
  // The frame may be larger than the canvas, and its width sizes the line buffer.
  CheckPictureSize(frame.Width, frame.Height, "GIF picture");
  const Rgb background = gif->SColorMap
                             ? ColorAt(gif->SColorMap, gif->SBackGroundColor, Rgb{255, 255, 255})
                             : Rgb{255, 255, 255};
  Bitmap out(canvasWidth, canvasHeight, background);
  std::vector<GifPixelType> line(frame.Width);
  // Interlaced frames store rows in four passes.
  static constexpr int kPassStart[] = {0, 4, 2, 1};
  // With 10 rows the passes visit 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  static constexpr int kPassStep[] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? kPassStart[pass] : 0;
    const int step = frame.Interlace ? kPassStep[pass] : 1;
    for (int row = start; row < frame.Height; row += step) {
      ThrowIfStopped(stop);
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) Fail(gif.get());
      const int y = frame.Top + row;
      // Tested after decoding, because rows come in stream order and one off the canvas still has
      // to be read.
      if (y < 0 || y >= canvasHeight) continue;
      for (int x = 0; x < frame.Width; ++x) {
        const int cx = frame.Left + x;
        // With no transparent colour the value is -1, which no unsigned pixel index equals.
        if (cx < 0 || cx >= canvasWidth || line[x] == transparent) continue;
        out.Set(cx, y, ColorAt(map, line[x], background));
      }
    }
  }
  return out;
}

}  // namespace hopp
