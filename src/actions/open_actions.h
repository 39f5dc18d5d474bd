#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/shell_services.h"

namespace hopp {

// Asks the desktop to open one path (ShellOpenThen in the services layer).
class PathOpener {
 public:
  virtual ~PathOpener() = default;
  // `done` is called once, on the caller's thread, possibly before Open returns: with an
  // empty text when the path opened, otherwise a message for the user with the reason.
  using Done = std::function<void(std::string failure)>;
  virtual void Open(const std::string& path, Done done) = 0;
};

// The messages of every path that failed, in path order; empty when all opened.
using OpenReport = std::function<void(std::vector<std::string> failures)>;

// "Open": opens each path, top first. When all have answered, each one that opened is added to
// the recent documents, in path order, and `report` gets the messages of every failure, for
// the window to show. A path that fails does not stop the others.
void OpenPaths(const std::vector<std::string>& paths, PathOpener& opener, RecentDocuments& recent,
               OpenReport report);

// Shows paths in the folders that hold them, all of them in one request, so that a file manager
// opens one window per folder (FolderRevealer in the services layer).
class ItemRevealer {
 public:
  virtual ~ItemRevealer() = default;
  // `done` is called once, on the caller's thread, possibly before Reveal returns, with one
  // text per path in path order: empty when it was shown, otherwise a message for the user.
  using Done = std::function<void(std::vector<std::string> failures)>;
  virtual void Reveal(const std::vector<std::string>& paths, Done done) = 0;
};

// "Open Upper Folder": `revealer` gets every path at once to show the folders that hold them
// (UpperFolder); each folder shown joins the recent documents once, in path order, and
// `report` gets each distinct message.
void OpenUpperFolders(const std::vector<std::string>& paths, ItemRevealer& revealer,
                      RecentDocuments& recent, OpenReport report);

}  // namespace hopp
