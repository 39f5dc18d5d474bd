#pragma once
#include "actions/open_actions.h"

namespace hopp {

// "Open Upper Folder" for one path: the file manager shows its folder with the path selected
// (ShowItemInFileManager); where no file manager offers that, the folder is opened as any
// other (ShellOpenThen). `done` as PathOpener says, on the UI thread.
class FolderRevealer : public PathOpener {
 public:
  void Open(const std::string& path, Done done) override;
};

}  // namespace hopp
