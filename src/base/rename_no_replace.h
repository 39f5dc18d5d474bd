#pragma once
#include <string>

namespace hopp {

// Renames `from` to `to` unless something is there already (then fails with EEXIST), without
// the gap between a check and the rename where the file system can refuse by itself. 0 on
// success, else -1 with errno set.
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace hopp
