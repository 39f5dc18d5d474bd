#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "index/string_hash.h"
#include "shell/shell_services.h"

namespace hopp {

struct TExtName {
  std::string TypeName;
  std::string Ext;  // lower-cased, dot included; empty for none
};

// The extension of a path's last component, lower-cased, dot included; empty when it has none.
std::string ExtensionOf(std::string_view path);

// Type names per extension, kept for the life of the program so that a KindIndex stays valid
// across rebuilds. The walk appends rows on a worker thread while the window reads them.
class KindTable {
 public:
  explicit KindTable(FileTypeNames& typeNames) : typeNames_(typeNames) {}

  // The row for the extension of `path`; a new extension asks the platform for the type name
  // of this very path, once for the life of the table.
  uint32_t KindIndexFor(std::string_view path);
  uint32_t RowForExtension(std::string_view ext, std::string_view path);

  const TExtName& Row(uint32_t row) const;
  const std::string& TypeName(uint32_t row) const { return Row(row).TypeName; }
  size_t size() const;
  size_t MemoryBytes() const;

 private:
  FileTypeNames& typeNames_;
  mutable std::mutex mutex_;
  std::deque<TExtName> rows_;  // a deque keeps references stable while rows are appended
  std::unordered_map<std::string, uint32_t, TransparentStringHash, std::equal_to<>> byExt_;
};

}  // namespace hopp
