#pragma once
#include <sys/stat.h>

#include <string>

#include "base/unique_fd.h"

namespace hopp {

// Paths of any length: one beyond PATH_MAX is gone through in pieces, each folder opened
// relative to the one before, as the walk lists such paths.

// Opens a folder by its absolute path (following links on the way); an invalid handle when it
// cannot be opened or one name is itself beyond the limit.
UniqueFd OpenFolderByPath(const std::string& path);

// lstat of an absolute path of any length; false with errno set when it fails.
bool LstatByPath(const std::string& path, struct stat& st);

}  // namespace hopp
