#pragma once
#include <string>

namespace hopp {

// Where the per-user instance lives: a lock file whose flock decides which copy is first, and
// the socket the first copy listens on, both in a folder only this user can enter.
struct InstanceLocation {
  std::string folder;
  std::string socketPath;
  std::string lockPath;
};

// $XDG_RUNTIME_DIR when it is an absolute path to a folder (not a symbolic link) of this user
// that nobody else may enter. Otherwise the folder "hopp" in $XDG_CACHE_HOME (or ~/.cache),
// created with mode 0700 when missing; throws UserError when that one is a symbolic link, no
// folder, belongs to someone else or others may enter it.
InstanceLocation DefaultInstanceLocation();

// The instance files in `folder` ("Hopp-<uid>.socket", "Hopp-<uid>.lock"). Throws UserError
// when the socket path does not fit a local socket address (107 bytes).
InstanceLocation InstanceLocationIn(const std::string& folder);

}  // namespace hopp
