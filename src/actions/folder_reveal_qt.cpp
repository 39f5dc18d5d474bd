#include "actions/folder_reveal_qt.h"

#include <algorithm>
#include <memory>

#include "actions/hit_path.h"
#include "actions/open_shell_qt.h"
#include "shell/file_manager_qt.h"

namespace hopp {
namespace {

// Without a file manager: each distinct folder opens once, and every path of a folder gets
// that folder's answer.
struct FolderOpenBatch {
  std::vector<std::string> pathFolders;  // per path
  std::vector<std::string> failures;     // per path
  size_t waiting = 0;
  ItemRevealer::Done done;

  void Answer(const std::string& folder, const std::string& failure) {
    for (size_t i = 0; i < pathFolders.size(); ++i)
      if (pathFolders[i] == folder) failures[i] = failure;
    if (--waiting == 0) done(std::move(failures));
  }
};

void OpenEachFolder(const std::vector<std::string>& paths, ItemRevealer::Done done) {
  auto batch = std::make_shared<FolderOpenBatch>();
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    batch->pathFolders.push_back(UpperFolder(path));
    if (std::find(folders.begin(), folders.end(), batch->pathFolders.back()) == folders.end())
      folders.push_back(batch->pathFolders.back());
  }
  batch->failures.resize(paths.size());
  batch->waiting = folders.size() + 1;  // and this loop, so that no early answer finishes it
  batch->done = std::move(done);
  for (const std::string& folder : folders) {
    ShellOpenThen({}, folder,
                  [batch, folder](std::string failure) { batch->Answer(folder, failure); });
  }
  if (--batch->waiting == 0) batch->done(std::move(batch->failures));
}

}  // namespace

void FolderRevealer::Reveal(const std::vector<std::string>& paths, Done done) {
  ShowItemsInFileManager(paths, [paths, done = std::move(done)](bool shown) mutable {
    if (shown) return done(std::vector<std::string>(paths.size()));
    OpenEachFolder(paths, std::move(done));
  });
}

}  // namespace hopp
