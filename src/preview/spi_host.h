#pragma once
#include <memory>
#include <string>
#include <vector>

#include "preview/bitmap.h"
#include "preview/picture_readers.h"

namespace hopp {

// One loaded picture plug-in: a "*.spi" shared object, open as long as anyone holds it.
class SpiPlugin {
 public:
  ~SpiPlugin();
  SpiPlugin(const SpiPlugin&) = delete;
  SpiPlugin& operator=(const SpiPlugin&) = delete;

  // The plug-in at the absolute `path`, or null when it is no shared object for this machine
  // (a Windows DLL, say) or lacks an entry point.
  static std::shared_ptr<const SpiPlugin> Load(const std::string& path);

  const std::string& path() const { return path_; }
  const std::string& version() const { return version_; }  // "00IN" for picture readers
  const std::string& description() const { return description_; }
  const std::vector<std::string>& extensions() const { return extensions_; }  // "*.png;*.apng"
  const std::vector<std::string>& formats() const { return formats_; }

  bool Supports(const std::string& file, const char head[2048]) const;
  // Decodes `file`; raises UserError with the plug-in's reason, LoadCancelled on `stop`.
  Bitmap Decode(const std::string& file, StopRequest stop) const;

  struct Entries;  // the module's entry points

 private:
  SpiPlugin() = default;
  void* module_ = nullptr;
  std::unique_ptr<Entries> entries_;
  std::string path_, version_, description_;
  std::vector<std::string> extensions_, formats_;
};

using SpiPlugins = std::vector<std::shared_ptr<const SpiPlugin>>;

// The loaded plug-ins, in load order. Only grows: a search loads what is new and unloads nothing.
class SpiHost {
 public:
  // Loads the picture-reading ("00IN") plug-ins among the "*.spi" files of `folder` (directory
  // order, hidden files left out) that are not loaded yet; anything else is skipped silently.
  // Returns how many were added. A missing folder adds nothing.
  size_t SearchFolder(const std::string& folder);
  const SpiPlugins& plugins() const { return plugins_; }

 private:
  SpiPlugins plugins_;
};

// One mask per line, in plug-in order, from each plug-in's first extension entry.
std::vector<std::string> PluginMasksOf(const SpiPlugins& plugins);

// `file` decoded by the first of `plugins` that supports it; UserError "Susie Plugins could not
// decode" when none does.
Bitmap DecodeWithPlugins(const SpiPlugins& plugins, const std::string& file, StopRequest stop);

// A plug-in's BITMAPINFO and bits as a picture (exposed for tests and fuzzing).
Bitmap BitmapFromDib(const void* info, const void* bits);

}  // namespace hopp
