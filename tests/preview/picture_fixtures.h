/*
 * Both encoders work wholly in memory and return the finished file as a string, so a test can pass
 * it straight to a reader or write it to disk first. EncodeJpeg takes a Bitmap; EncodeGif takes a
 * GifLayout, whose fields set the cases a GIF reader has to tell apart, and giflib hands its
 * output to AppendToString piece by piece. Library return codes are not looked at, so the input
 * has to be valid.
 */
#pragma once
// Small pictures made by the tests themselves, encoded with the same libraries the readers use.
// clang-format off
#include <cstdio>
// clang-format on
#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "preview/bitmap.h"

namespace hopp::test {

inline std::string EncodeJpeg(const Bitmap& picture, int quality = 100, bool progressive = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer itself and sets `buffer` and `size` for good only in
  // jpeg_finish_compress. The bytes are therefore copied after that call, and the buffer is
  // released with free().
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = picture.width;
  info.image_height = picture.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; quality and progression change
  // the defaults and have to follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  // No chroma subsampling, so flat colours come back exactly.
  for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < picture.height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.Row(y));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

// `indices` must hold width * height entries, as EncodeGif copies rows from it without a check.
struct GifLayout {
  int screenWidth = 0, screenHeight = 0;  // 0: the frame's size
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<Rgb> palette{{0, 0, 0}, {255, 255, 255}};
  std::vector<uint8_t> indices;  // width * height, rows top first
  bool interlace = false;
  // A negative value writes no graphics control block at all.
  int transparent = -1;
  int background = 0;
  // Frames after the first are the same picture with the lowest bit of each index flipped, so 0,
  // 1, 2, 3 becomes 1, 0, 3, 2.
  int frames = 1;
};

// giflib's write callback: UserData is the string given to EGifOpen, and returning `count` reports
// that everything was written.
inline int AppendToString(GifFileType* gif, const GifByteType* data, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), count);
  return count;
}

inline std::string EncodeGif(const GifLayout& layout) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendToString, &error);
  // giflib accepts only a power of two as the number of colours, so black entries fill up the
  // palette: with 3 colours 3 & 2 is not 0 and one is added, then 4 & 3 is 0.
  std::vector<GifColorType> colors;
  for (const Rgb& c : layout.palette) colors.push_back({c.r, c.g, c.b});
  while (colors.size() & (colors.size() - 1)) colors.push_back({0, 0, 0});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
  // Extensions belong to GIF89a, and the version goes out with the screen descriptor, so it is
  // chosen before that call.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, layout.screenWidth ? layout.screenWidth : layout.width,
                    layout.screenHeight ? layout.screenHeight : layout.height, 8, layout.background,
                    map);
  for (int f = 0; f < layout.frames; ++f) {
    if (layout.transparent >= 0) {
      // A control block applies to the image that follows it, so it is written anew ahead of each
      // frame's descriptor.
      GraphicsControlBlock control{0, false, 0, layout.transparent};
      GifByteType block[4];
      const size_t n = EGifGCBToExtension(&control, block);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block);
    }
    EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlace,
                     nullptr);
    // giflib writes the rows as given; an interlaced frame is given in pass order.
    std::vector<int> order;
    if (layout.interlace) {
      // The four passes as first row and step: 11 rows are written as 0, 8, 4, 2, 6, 10, 1, 3, 5,
      // 7, 9.
      for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < layout.height; y += step) order.push_back(y);
    } else {
      for (int y = 0; y < layout.height; ++y) order.push_back(y);
    }
    for (const int y : order) {
      std::vector<GifPixelType> row(layout.indices.begin() + y * layout.width,
                                    layout.indices.begin() + (y + 1) * layout.width);
      if (f > 0)
        for (auto& p : row) p = static_cast<GifPixelType>(p ^ 1);
      EGifPutLine(gif, row.data(), layout.width);
    }
  }
  // Closing writes the trailer into `bytes`, so it comes before the return. giflib keeps its own
  // copy of the map, and ours is freed separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

}  // namespace hopp::test
