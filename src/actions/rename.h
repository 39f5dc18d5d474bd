#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace hopp {

// What an in-place rename did. `error` says why it failed, for the user.
struct RenameResult {
  bool ok = false;
  std::string newPath;  // the full path the entry has now (set on success)
  std::string error;
  explicit operator bool() const { return ok; }
};

// Why `name` cannot be the new name of an entry within its folder; nullopt when it can. Empty
// names, "." and "..", and names holding "/" or NUL are refused: each would reach another path.
std::optional<std::string> InvalidNameReason(std::string_view name);

// Renames the file or folder at `oldPath` to `newName` within the same folder. An existing
// entry of that name is never replaced. Uses renameat2 with RENAME_NOREPLACE; on a file system
// without it a file is renamed by a hard link and an unlink (RenameByLink), a folder is not
// renamed. Renaming to the same name succeeds without touching the disk.
RenameResult RenameWithoutReplace(const std::string& oldPath, std::string_view newName);

// The fallback for file systems without RENAME_NOREPLACE: link the new name, then unlink the
// old one. The link fails when the name exists, so nothing is ever replaced. Folders are
// refused.
RenameResult RenameByLink(const std::string& oldPath, std::string_view newName);

}  // namespace hopp
