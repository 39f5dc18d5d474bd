#pragma once
#include "actions/open_actions.h"

namespace hopp {

// "Open Upper Folder": the file manager shows the folders of all the paths at once, with the
// paths selected (ShowItemsInFileManager); where no file manager offers that, each distinct
// folder is opened once as any other (ShellOpenThen). `done` as ItemRevealer says, on the UI
// thread.
class FolderRevealer : public ItemRevealer {
 public:
  void Reveal(const std::vector<std::string>& paths, Done done) override;
};

}  // namespace hopp
