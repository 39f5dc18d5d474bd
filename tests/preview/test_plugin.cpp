// Plug-ins that only describe themselves, for the host's tests: an archive plug-in (never
// loaded as a picture reader) and a reader with several masks in its first extension entry.
#include <hopp/spi.h>

#include <cstring>
#include <iterator>

namespace {
#ifdef TEST_PLUGIN_KIND_archive
const char* const kInfo[] = {"00AM", "test archive plug-in", "*.lzh", "LHA archive"};
#else
const char* const kInfo[] = {"00IN", "test reader", "*.tga;*.tpic;*.vda", "Targa", "*.pcx", "PCX"};
#endif
}  // namespace

extern "C" {
__attribute__((visibility("default"))) int32_t GetPluginInfo(int32_t infono, char* buf,
                                                             int32_t buflen) {
  if (infono < 0 || infono >= static_cast<int32_t>(std::size(kInfo)) || buflen <= 0) return 0;
  std::strncpy(buf, kInfo[infono], buflen - 1);
  buf[buflen - 1] = '\0';
  return static_cast<int32_t>(std::strlen(buf));
}
__attribute__((visibility("default"))) int32_t IsSupported(const char*, uintptr_t) {
  return 0;
}
__attribute__((visibility("default"))) int32_t GetPictureInfo(const char*, int32_t, uint32_t,
                                                              SpiPictureInfo*) {
  return SPI_UNKNOWN_FORMAT;
}
__attribute__((visibility("default"))) int32_t GetPicture(const char*, int32_t, uint32_t, void**,
                                                          void**, SpiProgressCallback, int32_t) {
  return SPI_UNKNOWN_FORMAT;
}
}
