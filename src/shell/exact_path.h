#pragma once
#include <string>

namespace hopp {

// `path` as it stands on disk, for display: every component that exists is kept, a component
// that has vanished becomes empty, so a path whose last part is gone ends in "/"
// (/home/ann/gone.txt gives /home/ann/ when gone.txt was deleted). A trailing "/" is dropped;
// "/" stays "/". Linux names are case-sensitive, so nothing is re-spelled. Never fails.
std::string GetExactPathName(const std::string& path);

}  // namespace hopp
