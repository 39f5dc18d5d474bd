// Metafiles come from anywhere on disk: any bytes must be refused by the record check, or play
// to a picture of the size the header gives, or fail with an error; none may crash the player.
#include <QGuiApplication>
#include <cstdint>
#include <string_view>

#include "base/errors.h"
#include "fuzz/fuzz_check.h"
#include "preview/emf_reader_qt.h"
#include "preview/emf_records.h"

// libemf2svg 1.1 leaks a few bytes of its own per file played; that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libemf2svg.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Text records need fonts, which need an application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const hopp::EmfSize expected = hopp::CheckEmfRecords(bytes);
    const hopp::Bitmap picture = hopp::ReadEmf(bytes);
    FuzzCheck(picture.width == expected.width && picture.height == expected.height);
    FuzzCheck(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height * 3);
  } catch (const hopp::UserError&) {
  }
  return 0;
}
