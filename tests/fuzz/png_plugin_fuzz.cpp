// The shipped PNG plug-in decodes pictures from anywhere on disk: any bytes must decode or fail
// with a code, and what it hands over must convert as a whole.
#include <hopp/spi.h>

#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_check.h"
#include "preview/spi_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  void* info = nullptr;
  void* bits = nullptr;
  const int32_t code = GetPicture(reinterpret_cast<const char*>(data), static_cast<int32_t>(size),
                                  SPI_INPUT_MEMORY, &info, &bits, nullptr, 0);
  FuzzCheck((code == SPI_SUCCESS) == (info != nullptr && bits != nullptr));
  if (code == SPI_SUCCESS) {
    const hopp::Bitmap picture = hopp::BitmapFromDib(info, bits);
    FuzzCheck(picture.width > 0 && picture.height > 0);
  }
  std::free(info);
  std::free(bits);
  return 0;
}
