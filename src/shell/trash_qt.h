#pragma once
#include <string>
#include <vector>

namespace hopp {

struct DeleteFailure {
  std::string path;
  std::string reason;  // for the user: "No such file or directory"
};

struct DeleteResult {
  std::vector<DeleteFailure> failures;  // in the order of the paths given
  bool ok() const { return failures.empty(); }
};

// Moves every path to the freedesktop Trash, or with `forGood` removes it for good (folders
// with everything below them; a symbolic link itself, never its target). Goes on after a
// failure and lists each one. Asks nothing: the caller confirms first.
DeleteResult ShellDeleteFile(const std::vector<std::string>& paths, bool forGood);

}  // namespace hopp
