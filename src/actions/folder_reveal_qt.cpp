/*
 * Tries the file manager first and, if it shows nothing, opens the containing folder, passing the
 * callback on to that second step.
 */
#include "actions/folder_reveal_qt.h"

#include "actions/hit_path.h"
#include "actions/open_shell_qt.h"
#include "shell/file_manager_qt.h"

namespace hopp {

void FolderRevealer::Open(const std::string& path, Done done) {
  ShowItemInFileManager(path, [path, done = std::move(done)](bool shown) mutable {
    if (shown) return done({});
    ShellOpenThen({}, UpperFolder(path), std::move(done));
  });
}

}  // namespace hopp
