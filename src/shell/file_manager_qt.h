#pragma once
#include <functional>
#include <string>

namespace hopp {

// Asks the user's file manager, through org.freedesktop.FileManager1.ShowItems on the session
// bus, to show the folder that holds `path` with `path` selected. `done` runs once on the
// caller's thread (which needs an event loop): true when a file manager took the call, false
// when there is no session bus, no file manager offers the service, or the call failed or
// timed out. Never blocks.
void ShowItemInFileManager(const std::string& path, std::function<void(bool shown)> done);

}  // namespace hopp
