// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
// clang-format on
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "base/errors.h"
#include "preview/picture_readers.h"

namespace hopp {
namespace {

// Progressive files may hold any number of scans; a real encoder writes a dozen or so.
constexpr int kMaxJpegScans = 1000;

// The error manager together with what the callbacks need. `base` must stay the first member:
// libjpeg passes back only a pointer to it, which the callbacks cast to the whole struct.
struct JpegErrors {
  jpeg_error_mgr base;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  StopRequest stop = nullptr;
  bool cancelled = false;
  char message[JMSG_LENGTH_MAX] = "";
};

// libjpeg's own handler calls exit(); ours jumps back to the reader.
[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}  // warnings about corrupt data are not printed

// libjpeg calls this during long internal work, such as absorbing the scans of a progressive file,
// where the row loop in DecodeJpeg has no chance to look at `stop`.
void OnJpegProgress(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  const bool tooManyScans =
      info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans;
  if (errors->stop && errors->stop->load(std::memory_order_relaxed)) errors->cancelled = true;
  if (errors->cancelled || tooManyScans) {
    // The text is set for a cancelled load too, but ReadJpeg tests `cancelled` first and then
    // ignores it.
    std::strcpy(errors->message, "too many scans");
    std::longjmp(errors->jump, 1);
  }
}

// The product needs inverted inks, where 255 means no ink. Plain cyan and black of 55 each become
// 200, giving red 200 * 200 / 255 = 156.
void CmykToRgb(const uint8_t* in, uint8_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[0] = static_cast<uint8_t>(c * k / 255);
    out[1] = static_cast<uint8_t>(m * k / 255);
    out[2] = static_cast<uint8_t>(y * k / 255);
  }
}

// The decoding itself, free of objects with destructors between setjmp and longjmp. Returns
// false with errors.message set on failure.
bool DecodeJpeg(std::string_view bytes, JpegErrors& errors, Bitmap& out,
                std::vector<uint8_t>& line) {
  jpeg_decompress_struct info;
  // Lets the error path destroy the struct even if creating it fails.
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  errors.base.emit_message = OnJpegMessage;
  // Errors in the libjpeg calls below land here, so the jump target must be set before the first
  // of them.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  // Limits libjpeg's working memory, such as the coefficients of a progressive file, which the
  // picture size check does not count.
  info.mem->max_memory_to_use = 2 * kMaxPictureBytes;
  errors.progress.progress_monitor = OnJpegProgress;
  // Set after creation, which clears the struct apart from its error manager and client data.
  info.progress = &errors.progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Counted at 4 bytes a pixel to cover CMYK, and tested before decompression starts and allocates
  // buffers.
  if (!PictureSizeAllowed(info.image_width, info.image_height, 4)) {
    std::strcpy(errors.message, "the picture is too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // libjpeg converts YCCK to CMYK but not to RGB, so both kinds are decoded as CMYK and converted
  // here.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
  line.resize(static_cast<size_t>(out.width) * info.output_components);
  while (info.output_scanline < info.output_height) {
    if (errors.stop && errors.stop->load(std::memory_order_relaxed)) {
      errors.cancelled = true;
      jpeg_destroy_decompress(&info);
      return false;
    }
    uint8_t* row = out.Row(static_cast<int>(info.output_scanline));
    // RGB rows are decoded straight into the picture; CMYK rows are wider and pass through `line`.
    JSAMPROW target = cmyk ? line.data() : row;
    jpeg_read_scanlines(&info, &target, 1);
    if (cmyk) CmykToRgb(line.data(), row, out.width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

Bitmap ReadJpeg(std::string_view bytes, StopRequest stop) {
  JpegErrors errors;
  errors.stop = stop;
  // Both buffers live here, outside the function that longjmp returns to, so their destructors run
  // normally.
  Bitmap out;
  std::vector<uint8_t> line;
  if (!DecodeJpeg(bytes, errors, out, line)) {
    if (errors.cancelled) throw LoadCancelled();
    throw UserError(std::string("Cannot read the JPEG picture: ") + errors.message);
  }
  return out;
}

}  // namespace hopp
