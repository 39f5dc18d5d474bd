/* Picture plug-ins for Hopp's preview: the import plug-in interface for Linux shared objects.
 *
 * A plug-in is a shared object named "*.spi" that exports the four C functions below. Compared
 * with the interface's 32-bit original, `long` is int32_t, the value that may carry a pointer is
 * uintptr_t, handles are blocks from malloc() that the host releases with free(), and strings are
 * UTF-8 file paths. The host calls the functions on its loader thread, one call at a time per
 * plug-in.
 */
#ifndef HOPP_SPI_H
#define HOPP_SPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes of GetPictureInfo and GetPicture. */
enum {
  SPI_SUCCESS = 0,
  SPI_NOT_IMPLEMENTED = -1,
  SPI_ABORTED = 1, /* the progress callback asked to stop */
  SPI_UNKNOWN_FORMAT = 2,
  SPI_BROKEN_DATA = 3,
  SPI_NO_MEMORY = 4,
  SPI_MEMORY_ERROR = 5,
  SPI_READ_ERROR = 6,
  SPI_INTERNAL_ERROR = 8
};

/* Where `buf` points: a file path (`len` is the offset of the picture in it) or the picture's
 * bytes in memory (`len` is their count). The low three bits of `flag`. */
enum { SPI_INPUT_FILE = 0, SPI_INPUT_MEMORY = 1 };

#pragma pack(push, 1)
struct SpiPictureInfo {
  int32_t left, top;
  int32_t width, height;
  uint16_t x_density, y_density;
  int16_t colorDepth;
  char* hInfo; /* text about the picture, malloc'd, or NULL */
};

/* The header of the picture's BITMAPINFO block (then 2^bitCount palette entries for 8 bits and
 * fewer, each B, G, R, 0). The bits block holds the rows bottom first, each padded to 4 bytes. */
struct SpiBitmapInfoHeader {
  uint32_t biSize; /* 40 */
  int32_t biWidth;
  int32_t biHeight; /* positive: rows bottom first */
  uint16_t biPlanes;
  uint16_t biBitCount;    /* 1, 4, 8, 24 or 32 */
  uint32_t biCompression; /* 0 */
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
#pragma pack(pop)

/* Returns nonzero to stop the plug-in. */
typedef int32_t (*SpiProgressCallback)(int32_t nNum, int32_t nDenom, int32_t lData);

/* Text number `infono` into `buf` (at most `buflen` bytes with the final NUL); returns its
 * length, 0 when there is no such text. 0: "00IN" for an import plug-in; 1: a description;
 * 2, 4, ...: file masks ("*.png;*.apng"); 3, 5, ...: the format name of the masks before. */
int32_t GetPluginInfo(int32_t infono, char* buf, int32_t buflen);

/* Nonzero when the plug-in reads the file `filename`; `dw` points to the file's first 2 KiB
 * (zero-padded). */
int32_t IsSupported(const char* filename, uintptr_t dw);

int32_t GetPictureInfo(const char* buf, int32_t len, uint32_t flag, struct SpiPictureInfo* lpInfo);

/* Decodes the picture: *pHBInfo receives the BITMAPINFO block, *pHBm the bits, both from malloc. */
int32_t GetPicture(const char* buf, int32_t len, uint32_t flag, void** pHBInfo, void** pHBm,
                   SpiProgressCallback lpPrgressCallback, int32_t lData);

#ifdef __cplusplus
}
#endif

#endif
