// Pictures come from anywhere on disk: any bytes must decode or fail with an error, and a
// decoded picture must be as large as it says.
#include <cstdint>
#include <string_view>

#include "base/errors.h"
#include "fuzz/fuzz_check.h"
#include "preview/picture_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const hopp::Bitmap picture =
        hopp::ReadGif(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzCheck(picture.width > 0 && picture.height > 0);
    FuzzCheck(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height * 3);
  } catch (const hopp::UserError&) {
  }
  return 0;
}
