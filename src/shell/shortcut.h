#pragma once
#include <string>

namespace hopp {

// What a shortcut at `path` stands for: a symbolic link gives its final target as an absolute,
// resolved path; a desktop entry (".desktop", any case) of Type=Link gives the local path of
// its file URL. Anything else, a broken link, a damaged entry or a link to a remote URL gives
// `path` itself. Never fails.
std::string ResolveShortcut(const std::string& path);

}  // namespace hopp
