/*
 * Finds picture plug-ins in a folder, opens them as shared objects and decodes files through their
 * C entry points. SearchFolder passes candidates to SpiPlugin::Load and keeps the picture readers;
 * DecodeWithPlugins shows the start of a file to each in load order, and the first to accept it
 * decodes it. BitmapFromDib then converts the returned memory blocks. Plug-ins are held by shared
 * pointers, so a module stays open while a running load has a copy of the list.
 */
#include "preview/spi_host.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <hopp/spi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/errors.h"
#include "shell/file_head.h"

namespace hopp {

// The types are taken from the declarations in hopp/spi.h; decltype does not call or link those
// functions, the addresses come from dlsym.
struct SpiPlugin::Entries {
  decltype(&::GetPluginInfo) getPluginInfo;
  decltype(&::IsSupported) isSupported;
  decltype(&::GetPictureInfo) getPictureInfo;
  decltype(&::GetPicture) getPicture;
};

namespace {

// dlopen runs a module's code, so only ELF shared objects built for this machine get that far.
bool IsSharedObjectForThisMachine(const std::string& path) {
  const FileHead head = ReadFileHead(path, sizeof(Elf64_Ehdr));
  // A file shorter than the header is refused here, so the memcpy below has all its bytes.
  if (head.status != FileHead::Status::Read || head.bytes.size() < sizeof(Elf64_Ehdr)) return false;
  Elf64_Ehdr header;
  std::memcpy(&header, head.bytes.data(), sizeof header);
#if defined(__x86_64__)
  constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
  constexpr int kMachine = EM_AARCH64;
#else
  // e_machine is unsigned and never equals -1, so on other machines no plug-in is loaded.
  constexpr int kMachine = -1;
#endif
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
         header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_type == ET_DYN &&
         header.e_machine == kMachine;
}

// The count returned only tells whether there is a text. Its length is found by scanning for the
// terminator, up to 1023 characters.
std::string InfoText(const SpiPlugin::Entries& e, int number) {
  char buffer[1024] = {};
  const int32_t n = e.getPluginInfo(number, buffer, sizeof buffer);
  if (n <= 0) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer - 1));
}

// Decode passes no user value to the callback, so the stop request travels through this variable.
// Being per thread, it keeps loads on different threads apart.
thread_local StopRequest currentStop = nullptr;

// Returns 1 to ask the plug-in to give up, 0 to go on.
int32_t ProgressCallback(int32_t, int32_t, int32_t) {
  return currentStop && currentStop->load(std::memory_order_relaxed) ? 1 : 0;
}

// A plug-in that reports success but leaves out a block also ends at the default text.
const char* ReasonOf(int32_t code) {
  switch (code) {
    case SPI_UNKNOWN_FORMAT:
      return "unknown format";
    case SPI_BROKEN_DATA:
      return "broken data";
    case SPI_NO_MEMORY:
    case SPI_MEMORY_ERROR:
      return "not enough memory";
    case SPI_READ_ERROR:
      return "the file cannot be read";
    default:
      return "the plug-in failed";
  }
}

// The blocks are released with free, so a plug-in must allocate them with malloc or its kin.
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

SpiPlugin::~SpiPlugin() {
  if (module_) dlclose(module_);
}

std::shared_ptr<const SpiPlugin> SpiPlugin::Load(const std::string& path) {
  if (path.empty() || path[0] != '/' || !IsSharedObjectForThisMachine(path)) return nullptr;
  // RTLD_NOW makes a module with unresolved functions fail here instead of at a later call.
  // RTLD_LOCAL keeps the plug-ins' equally named exports out of each other's symbol lookup.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  std::shared_ptr<SpiPlugin> plugin(new SpiPlugin());
  // Set before the entry points are checked, so that the early return below closes the module
  // through the destructor.
  plugin->module_ = module;
  plugin->entries_ = std::make_unique<Entries>(
      Entries{reinterpret_cast<decltype(&::GetPluginInfo)>(dlsym(module, "GetPluginInfo")),
              reinterpret_cast<decltype(&::IsSupported)>(dlsym(module, "IsSupported")),
              reinterpret_cast<decltype(&::GetPictureInfo)>(dlsym(module, "GetPictureInfo")),
              reinterpret_cast<decltype(&::GetPicture)>(dlsym(module, "GetPicture"))});
  const Entries& e = *plugin->entries_;
  if (!e.getPluginInfo || !e.isSupported || !e.getPictureInfo || !e.getPicture) return nullptr;
  plugin->path_ = path;
  plugin->version_ = InfoText(e, 0);
  plugin->description_ = InfoText(e, 1);
  // Texts come in pairs, extensions at 2, 4, 6 and format names at 3, 5, 7. The first empty
  // extension ends the list, and 64 pairs are the limit for a plug-in that never returns one.
  for (int n = 2; n < 2 + 2 * 64; n += 2) {
    std::string extension = InfoText(e, n);
    if (extension.empty()) break;
    plugin->extensions_.push_back(std::move(extension));
    plugin->formats_.push_back(InfoText(e, n + 1));
  }
  return plugin;
}

// The start of the file is passed as an address inside an integer; `head` must really hold 2048
// bytes, as the array size in the parameter is not enforced.
bool SpiPlugin::Supports(const std::string& file, const char head[2048]) const {
  return entries_->isSupported(file.c_str(), reinterpret_cast<uintptr_t>(head)) != 0;
}

Bitmap SpiPlugin::Decode(const std::string& file, StopRequest stop) const {
  void* info = nullptr;
  void* bits = nullptr;
  currentStop = stop;
  const int32_t code =
      entries_->getPicture(file.c_str(), 0, SPI_INPUT_FILE, &info, &bits, ProgressCallback, 0);
  currentStop = nullptr;
  // Owned before anything below can throw, so both blocks are freed on every way out.
  std::unique_ptr<void, FreeBlock> infoBlock(info), bitsBlock(bits);
  // Checked before the code, so that a decode broken off by the callback counts as cancelled and
  // not as failed.
  ThrowIfStopped(stop);
  if (code != SPI_SUCCESS || !info || !bits)
    throw UserError("Susie Plugins could not decode \"" + file + "\": " + ReasonOf(code));
  return BitmapFromDib(info, bits);
}

Bitmap BitmapFromDib(const void* infoBlock, const void* bitsBlock) {
  SpiBitmapInfoHeader h;
  std::memcpy(&h, infoBlock, sizeof h);
  const int bpp = h.biBitCount;
  const bool known = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
  // INT32_MIN has no positive counterpart, so std::abs below would overflow on it.
  if (h.biSize < sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
      !known || h.biCompression != 0)
    throw UserError("The plug-in returned a picture of an unknown layout");
  const int width = h.biWidth, height = std::abs(h.biHeight);
  CheckPictureSize(width, height, "picture");
  // The palette starts after biSize bytes, which skips the extra fields of longer headers.
  const auto* palette = static_cast<const uint8_t*>(infoBlock) + h.biSize;
  // Zero colours used means a full table: 16 entries at 4 bits. Larger counts are cut to that.
  const uint32_t colors =
      bpp <= 8 ? std::min<uint32_t>(h.biClrUsed ? h.biClrUsed : 1u << bpp, 1u << bpp) : 0;
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which gives a stride of 16.
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y) {
    // A positive height means the bottom row comes first: of 10 rows, y 0 reads row 9.
    const int sourceRow = h.biHeight > 0 ? height - 1 - y : y;
    const auto* row = static_cast<const uint8_t*>(bitsBlock) + stride * sourceRow;
    for (int x = 0; x < width; ++x) {
      if (bpp >= 24) {
        const uint8_t* p = row + static_cast<size_t>(x) * (bpp / 8);
        out.Set(x, y, {p[2], p[1], p[0]});
        continue;
      }
      const size_t bit = static_cast<size_t>(x) * bpp;
      // The leftmost pixel sits in the highest bits. At 4 bits, x 3 starts at bit 12, so byte 1 is
      // shifted by 0 and its low half is the index.
      const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
      // An index past the palette leaves the pixel as the Bitmap was created.
      if (index >= colors) continue;
      const uint8_t* c = palette + index * 4;
      out.Set(x, y, {c[2], c[1], c[0]});
    }
  }
  return out;
}

size_t SpiHost::SearchFolder(const std::string& folder) {
  // The resolved path is absolute, as Load demands, and the same for every spelling of the folder,
  // so the comparison below recognises plug-ins already loaded.
  char* resolved = folder.empty() ? nullptr : realpath(folder.c_str(), nullptr);
  if (!resolved) return 0;
  std::string base(resolved);
  std::free(resolved);
  if (base.back() != '/') base += '/';
  DIR* dir = opendir(base.c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || name.size() < 4 || name.substr(name.size() - 4) != ".spi")
      continue;
    names.push_back(name);
  }
  closedir(dir);
  size_t added = 0;
  for (const std::string& name : names) {
    const std::string path = base + name;
    const bool loaded = std::any_of(plugins_.begin(), plugins_.end(),
                                    [&](const auto& p) { return p->path() == path; });
    if (loaded) continue;
    auto plugin = SpiPlugin::Load(path);
    // A module of another kind is closed again as `plugin` goes out of scope, and a later search
    // opens it anew.
    if (!plugin || plugin->version() != "00IN") continue;
    plugins_.push_back(std::move(plugin));
    ++added;
  }
  return added;
}

std::vector<std::string> PluginMasksOf(const SpiPlugins& plugins) {
  std::vector<std::string> masks;
  for (const auto& plugin : plugins) {
    if (plugin->extensions().empty()) continue;
    const std::string& entry = plugin->extensions().front();
    size_t start = 0;
    for (;;) {
      const size_t semicolon = entry.find(';', start);
      // At the last piece npos minus start is still past the end, so substr takes the rest.
      // "*.png;*.apng" gives two masks; empty pieces are dropped.
      std::string mask = entry.substr(start, semicolon - start);
      if (!mask.empty()) masks.push_back(std::move(mask));
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
  }
  return masks;
}

Bitmap DecodeWithPlugins(const SpiPlugins& plugins, const std::string& file, StopRequest stop) {
  // Zeroed, so a file shorter than 2048 bytes is followed by zeros.
  char head[2048] = {};
  const FileHead read = ReadFileHead(file, sizeof head);
  if (read.status == FileHead::Status::Read)
    std::memcpy(head, read.bytes.data(), read.bytes.size());
  for (const auto& plugin : plugins) {
    ThrowIfStopped(stop);
    // The first plug-in to accept the file is final: if its Decode raises, the others are not
    // tried. An unreadable file is offered to none and ends in the error below.
    if (read.status == FileHead::Status::Read && plugin->Supports(file, head))
      return plugin->Decode(file, stop);
  }
  throw UserError("Susie Plugins could not decode \"" + file + "\"");
}

}  // namespace hopp
