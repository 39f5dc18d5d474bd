#pragma once
#include <string>

namespace hopp {

// Removes what saves killed half-way left behind: the temporary files beside "hoppKt.ini",
// "hopp.lib" and the recent documents file. Only while holding the instance lock, so that no
// save of ours is under way.
void RemoveStaleSaveFiles(const std::string& dataFolder);

}  // namespace hopp
