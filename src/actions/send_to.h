#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_services.h"

namespace hopp {

// One entry of the Send To folder as its submenu shows it.
struct SendToItem {
  std::string path;     // the entry's full path (SendToPaths)
  std::string caption;  // its name without the extension
};

// The name without the text after its last "." ("Mail Recipient.MAPIMail" gives "Mail
// Recipient"; "Documents" stays).
std::string SendToCaption(std::string_view name);

// The entries of the Send To folder that are neither hidden ("." first) nor system entries
// (devices, sockets, FIFOs), sorted by name without regard to case, since the order in which
// Linux lists a folder is arbitrary. Empty when the folder cannot be read.
std::vector<SendToItem> ListSendToFolder(const std::string& folder);

// On first start (no Send To folder yet) makes it, holding symbolic links to the Desktop and
// Documents folders named as those folders are; a folder that does not exist gets no link. An
// existing folder is left as the user made it. Returns the folder's path; throws UserError when it
// can have none.
std::string EnsureSendToFolder(SpecialFolders& folders);

// What a Send To entry does with the files it is given.
enum class SendToKind {
  Application,  // a desktop entry of Type=Application: launched with the files
  Program,      // an executable (or a link to one): started with the files as arguments
  FolderLink,   // a symbolic link to a folder: the files are copied into that folder
  BrokenLink,   // a symbolic link to nothing: its folder is gone
  NoHandler,    // anything else, a plain sub-folder included
};

SendToKind ClassifySendToTarget(const std::string& path);

// The message for an entry that has no handler.
std::string NoSendToHandlerMessage(const std::string& path);
// The message for a link whose target is missing, naming it.
std::string MissingSendToTargetMessage(const std::string& path);

}  // namespace hopp
