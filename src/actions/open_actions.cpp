#include "actions/open_actions.h"

#include "actions/hit_path.h"
#include "base/errors.h"

namespace hopp {

std::vector<std::string> StartEachAndRemember(
    const std::vector<std::string>& paths,
    const std::function<std::string(const std::string&)>& start, RecentDocuments& recent) {
  std::vector<std::string> failures;
  for (const std::string& path : paths) {
    std::string failure = start(path);
    if (!failure.empty()) {
      failures.push_back(std::move(failure));
      continue;
    }
    try {
      recent.AddToRecentDocs(path);
    } catch (const UserError& error) {
      failures.emplace_back(error.what());
    }
  }
  return failures;
}

std::vector<std::string> OpenPaths(const std::vector<std::string>& paths, PathOpener& opener,
                                   RecentDocuments& recent) {
  return StartEachAndRemember(
      paths, [&opener](const std::string& path) { return opener.Open(path); }, recent);
}

std::vector<std::string> OpenUpperFolders(const std::vector<std::string>& paths, PathOpener& opener,
                                          RecentDocuments& recent) {
  std::vector<std::string> folders;
  folders.reserve(paths.size());
  for (const std::string& path : paths) folders.push_back(UpperFolder(path));
  return OpenPaths(folders, opener, recent);
}

}  // namespace hopp
