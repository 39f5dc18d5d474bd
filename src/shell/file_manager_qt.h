#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hopp {

// Asks the user's file manager, through one org.freedesktop.FileManager1.ShowItems call on the
// session bus, to show the folders that hold `paths` with those paths selected; one call with
// every path is what lets the file manager open each folder once. `done` runs once on the
// caller's thread (which needs an event loop): true when a file manager took the call, false
// when there is no session bus, no file manager offers the service, or the call failed or
// timed out. Never blocks.
void ShowItemsInFileManager(const std::vector<std::string>& paths,
                            std::function<void(bool shown)> done);

}  // namespace hopp
