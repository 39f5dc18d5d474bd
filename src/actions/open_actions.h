#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/shell_services.h"

namespace hopp {

// Asks the desktop to open one path (ShellOpen in the services layer).
class PathOpener {
 public:
  virtual ~PathOpener() = default;
  // Empty when the path was handed on; otherwise a message for the user with the reason.
  virtual std::string Open(const std::string& path) = 0;
};

// Starts something on each path in turn, top first (`start` gives empty when it started, else a
// message for the user), and adds each path it started on to the recent documents. A path that
// fails does not stop the others; the messages are returned in path order.
std::vector<std::string> StartEachAndRemember(
    const std::vector<std::string>& paths,
    const std::function<std::string(const std::string&)>& start, RecentDocuments& recent);

// "Open": opens each path in turn, top first, and adds each one that opened to the recent
// documents. A path that fails does not stop the others; the messages of every failure are
// returned in path order, for the window to show.
std::vector<std::string> OpenPaths(const std::vector<std::string>& paths, PathOpener& opener,
                                   RecentDocuments& recent);

// "Open Upper Folder": the same with the folder that holds each path (UpperFolder); the
// folder is what is opened and added to the recent documents.
std::vector<std::string> OpenUpperFolders(const std::vector<std::string>& paths, PathOpener& opener,
                                          RecentDocuments& recent);

}  // namespace hopp
