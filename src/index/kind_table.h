#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <vector>

#include "base/string_hash.h"
#include "shell/shell_services.h"

namespace hopp {

struct TExtName {
  std::string TypeName;
  std::string Ext;  // lower-cased, dot included; empty for a folder name without one,
                    // kNoExtensionKey for a file without one
};

// The extension of a path's last component, lower-cased, dot included; empty when it has none.
std::string ExtensionOf(std::string_view path);
// The same for a name that is lowered already.
inline std::string_view ExtensionOfName(std::string_view lowerName) {
  const size_t dot = lowerName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : lowerName.substr(dot);
}

// The kind key of a file: its lowered extension, or for a file without one a key that no
// extension can be ("/" ends no name), so that README or Makefile never shares the row of the
// folders, whose kind comes from a folder name that most often has no extension.
inline constexpr std::string_view kNoExtensionKey = "/";
inline std::string_view FileKindKey(std::string_view lowerExt) {
  return lowerExt.empty() ? kNoExtensionKey : lowerExt;
}

// Type names per extension, kept for the life of the program so that a KindIndex stays valid
// across rebuilds. The walk appends rows on a worker thread while the window reads them.
class KindTable {
 public:
  explicit KindTable(FileTypeNames& typeNames) : typeNames_(typeNames) {}

  // The row for the extension of `path`; a new extension asks the platform for the type name
  // of this very path, once for the life of the table.
  uint32_t KindIndexFor(std::string_view path);

  // A new row for `ext` whose type name is asked later by NameNewRows; the existing row when
  // the extension is known. Rows keep the order in which their extensions were first met.
  struct NewRow {
    uint32_t row;
    std::string path;  // the path that first showed the extension
  };
  uint32_t RowForExtension(std::string_view ext, std::string_view path,
                           std::vector<NewRow>& newRows);
  // Asks the platform for the type names of the new rows.
  void NameNewRows(const std::vector<NewRow>& newRows);

  // Copies, taken under the lock: NameNewRows may give a row its name while the window reads.
  TExtName Row(uint32_t row) const;
  std::string TypeName(uint32_t row) const { return Row(row).TypeName; }
  // Every row's type name, in row order, read at once (for ranking the kinds).
  std::vector<std::string> TypeNames() const;
  size_t size() const;
  size_t MemoryBytes() const;

 private:
  uint32_t AddRow(std::string_view ext, std::string typeName);

  FileTypeNames& typeNames_;
  mutable std::mutex mutex_;
  std::deque<TExtName> rows_;  // a deque keeps references stable while rows are appended
  std::unordered_map<std::string, uint32_t, TransparentStringHash, std::equal_to<>> byExt_;
};

}  // namespace hopp
