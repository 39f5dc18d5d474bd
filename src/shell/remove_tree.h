#pragma once
#include <optional>
#include <string>

namespace hopp {

// Deletes `path` for good: a folder with everything below it, a symbolic link itself (never
// what it points to; links inside are never followed). Goes on past entries that cannot be
// removed, so that as much goes as may; nullopt when everything went, else the first failure's
// reason (preceded by the entry's path when it lies below `path`) and how many more stayed.
std::optional<std::string> RemoveTree(const std::string& path);

}  // namespace hopp
