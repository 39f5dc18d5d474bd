// Hopp's PNG reader as a picture plug-in ("ifpng.spi"): libpng decodes, the picture is handed
// over as a 24-bit bottom-up bitmap, transparent pixels laid on white.
#include <hopp/spi.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bounds the finished 24-bit bitmap and the RGBA copy one at a time, not their sum, so a decode
// may hold up to twice this at its peak, besides the input.
constexpr uint64_t kMaxBitmapBytes = 256u << 20;
constexpr size_t kMaxFileBytes = 512u << 20;

const char* const kInfo[] = {"00IN", "Hopp PNG reader 1.0 (libpng)", "*.png", "PNG picture"};

// Appends the bytes from `offset` to the end of the file. An offset past the end still succeeds
// with nothing appended; DecodeInput's signature check then turns the empty input away.
bool ReadWholeFile(const char* path, int32_t offset, std::string& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0;
  char buffer[65536];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    out.append(buffer, n);
    if (out.size() > kMaxFileBytes) ok = false;
  }
  // fread gives 0 at the end of the file and on an error alike; ferror tells them apart.
  ok = ok && !std::ferror(f);
  std::fclose(f);
  return ok;
}

struct Input {
  const unsigned char* data;
  size_t size;
  size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  // `offset` never passes `size`, so the subtraction cannot wrap. png_error does not return: it
  // jumps back to the setjmp in Decode.
  if (count > in->size - in->offset) png_error(png, "truncated file");
  std::memcpy(out, in->data + in->offset, count);
  in->offset += count;
}

void IgnoreWarning(png_structp, png_const_charp) {}

bool LooksLikePng(const void* bytes, size_t size) {
  return size >= 8 && png_sig_cmp(static_cast<png_const_bytep>(bytes), 0, 8) == 0;
}

struct Decoded {
  int32_t width = 0, height = 0;
  void* info = nullptr;
  void* bits = nullptr;
  unsigned char* rows = nullptr;  // the RGBA copy while decoding
};

void FreeDecoded(Decoded& out) {
  std::free(out.rows);
  std::free(out.info);
  std::free(out.bits);
  out.rows = nullptr;
  out.info = out.bits = nullptr;
}

// Decodes `in` into malloc'd blocks. Only plain data lives in this frame, as libpng's errors
// jump back into it.
int32_t Decode(Input& in, bool headerOnly, Decoded& out, SpiProgressCallback progress,
               int32_t data) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  if (!png) return SPI_NO_MEMORY;
  png_infop info = png_create_info_struct(png);
  // libpng errors in the calls below and the longjmp calls further down come back here. `png` and
  // `info` are not changed between setjmp and such a jump, so their values still hold.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    FreeDecoded(out);
    return SPI_BROKEN_DATA;
  }
  png_set_read_fn(png, &in, ReadFromMemory);
  png_set_user_limits(png, 1u << 20, 1u << 20);
  png_read_info(png, info);
  const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and takes 16. The 64-bit
  // arithmetic keeps stride * h from wrapping.
  const uint64_t stride = (uint64_t{w} * 3 + 3) & ~uint64_t{3};
  if (w == 0 || h == 0 || stride * h > kMaxBitmapBytes || uint64_t{w} * 8 > kMaxBitmapBytes) {
    png_destroy_read_struct(&png, &info, nullptr);
    return SPI_NO_MEMORY;
  }
  out.width = static_cast<int32_t>(w);
  out.height = static_cast<int32_t>(h);
  if (headerOnly) {
    png_destroy_read_struct(&png, &info, nullptr);
    return SPI_SUCCESS;
  }
  // Together these bring palette, gray and 16-bit pictures to 8-bit R, G, B, A, the four bytes a
  // pixel that the row sizes below count on. The filler applies only where there is no alpha yet.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // 7 for an interlaced picture, else 1. It has to be asked before png_read_update_info, which
  // settles the transformations.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Interlaced pictures need every row at once; the RGBA copy is counted against the bound too.
  if (uint64_t{w} * 4 * h > kMaxBitmapBytes) longjmp(png_jmpbuf(png), 1);
  // The blocks are stored in `out` and not in locals, so the error branch at setjmp can free them
  // after a jump.
  out.rows = static_cast<unsigned char*>(std::malloc(size_t{w} * 4 * h));
  out.bits = std::malloc(stride * h);
  out.info = std::calloc(1, sizeof(SpiBitmapInfoHeader));
  if (!out.rows || !out.bits || !out.info) longjmp(png_jmpbuf(png), 1);
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < h; ++y) {
      // Each pass goes over the same buffer, as an interlaced pass fills in only some pixels and
      // relies on those the earlier ones left.
      png_read_row(png, out.rows + size_t{w} * 4 * y, nullptr);
      // Asked at rows 0, 64, 128 and so on of each pass; with h = 100 and 7 passes, row 64 of pass
      // 2 reports 264 of 700.
      if (progress && y % 64 == 0 &&
          progress(static_cast<int32_t>(pass * h + y), passes * h, data)) {
        png_destroy_read_struct(&png, &info, nullptr);
        FreeDecoded(out);
        return SPI_ABORTED;
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  for (uint32_t y = 0; y < h; ++y) {
    const unsigned char* src = out.rows + size_t{w} * 4 * y;
    auto* dst = static_cast<unsigned char*>(out.bits) + stride * (h - 1 - y);
    for (uint32_t x = 0; x < w; ++x) {
      // The + 127 rounds to nearest: a component of 200 at alpha 128 gives (25600 + 32385 + 127) /
      // 255 = 227. Alpha 0 gives 255, and alpha 255 leaves the component as it is.
      const unsigned a = src[x * 4 + 3];
      for (int c = 0; c < 3; ++c)  // RGB over white, stored B, G, R
        dst[x * 3 + 2 - c] =
            static_cast<unsigned char>((src[x * 4 + c] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  std::free(out.rows);
  out.rows = nullptr;
  auto* header = static_cast<SpiBitmapInfoHeader*>(out.info);
  header->biSize = sizeof(SpiBitmapInfoHeader);
  header->biWidth = out.width;
  header->biHeight = out.height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = static_cast<uint32_t>(stride * h);
  return SPI_SUCCESS;
}

int32_t DecodeInput(const char* buf, int32_t len, uint32_t flag, bool headerOnly, Decoded& out,
                    SpiProgressCallback progress, int32_t data) {
  // Holds the file's bytes here, not in Decode, as a longjmp past a std::string would skip its
  // destructor. `in.data` points into it, so it must outlive the decoding.
  std::string file;
  Input in{};
  if ((flag & 7) == SPI_INPUT_MEMORY) {
    if (!buf || len < 0) return SPI_READ_ERROR;
    in.data = reinterpret_cast<const unsigned char*>(buf);
    in.size = static_cast<size_t>(len);
  } else {
    if (!buf || !ReadWholeFile(buf, len, file)) return SPI_READ_ERROR;
    in.data = reinterpret_cast<const unsigned char*>(file.data());
    in.size = file.size();
  }
  if (!LooksLikePng(in.data, in.size)) return SPI_UNKNOWN_FORMAT;
  return Decode(in, headerOnly, out, progress, data);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t GetPluginInfo(int32_t infono, char* buf,
                                                             int32_t buflen) {
  if (infono < 0 || infono >= static_cast<int32_t>(std::size(kInfo)) || !buf || buflen <= 0)
    return 0;
  // Room for the NUL is kept: with buflen 5 the description is cut to "Hopp" and 4 is returned.
  const size_t n = std::min(std::strlen(kInfo[infono]), static_cast<size_t>(buflen - 1));
  std::memcpy(buf, kInfo[infono], n);
  buf[n] = '\0';
  return static_cast<int32_t>(n);
}

__attribute__((visibility("default"))) int32_t IsSupported(const char*, uintptr_t dw) {
  return dw != 0 && LooksLikePng(reinterpret_cast<const void*>(dw), 8);
}

__attribute__((visibility("default"))) int32_t GetPictureInfo(const char* buf, int32_t len,
                                                              uint32_t flag,
                                                              SpiPictureInfo* lpInfo) {
  if (!lpInfo) return SPI_INTERNAL_ERROR;
  Decoded out;
  const int32_t result = DecodeInput(buf, len, flag, true, out, nullptr, 0);
  if (result != SPI_SUCCESS) return result;
  *lpInfo = SpiPictureInfo{0, 0, out.width, out.height, 0, 0, 24, nullptr};
  return SPI_SUCCESS;
}

__attribute__((visibility("default"))) int32_t GetPicture(const char* buf, int32_t len,
                                                          uint32_t flag, void** pHBInfo,
                                                          void** pHBm,
                                                          SpiProgressCallback lpPrgressCallback,
                                                          int32_t lData) {
  if (!pHBInfo || !pHBm) return SPI_INTERNAL_ERROR;
  Decoded out;
  // On failure nothing is left to free and the caller's pointers stay untouched; on success both
  // blocks pass to the caller.
  const int32_t result = DecodeInput(buf, len, flag, false, out, lpPrgressCallback, lData);
  if (result != SPI_SUCCESS) return result;
  *pHBInfo = out.info;
  *pHBm = out.bits;
  return SPI_SUCCESS;
}

}  // extern "C"
