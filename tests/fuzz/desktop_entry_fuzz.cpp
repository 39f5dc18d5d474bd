// Desktop entries are opened and launched from any indexed folder: the reader must take any
// bytes without crashing.
#include <cstdint>
#include <string>

#include "shell/desktop_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hopp::ParseDesktopEntry(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
