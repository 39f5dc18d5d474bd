#pragma once
#include <string>
#include <string_view>

namespace hopp {

// The path of a system reading such as "meminfo" or "stat": /proc/NAME, or $HOPP_PROC_DIR/NAME
// when that is set, so that an end-to-end test can play low memory or a busy processor. With the
// override set, readings outside it (the cgroup's memory limit) are not taken.
std::string ProcFilePath(std::string_view name);
bool ProcFilesOverridden();

}  // namespace hopp
