#pragma once
#include <string>

#include "shell/shell_services.h"

namespace hopp {

// The special folders on a freedesktop system: Documents and Desktop from the XDG user
// folders, Recent, AppData, SendTo and Fonts below $XDG_DATA_HOME, Favorites the home folder.
// Read anew on every call, so a changed environment takes effect at once.
class XdgSpecialFolders : public SpecialFolders {
 public:
  std::string GetSpecialFolderPath(SpecialFolder folder) override;
};

// $XDG_DATA_HOME as Qt resolves it (default ~/.local/share), without trailing "/"; empty when
// it is no absolute path. The Trash and the recent documents live below it.
std::string XdgDataHome();

}  // namespace hopp
