// Desktop entries come from any indexed folder and from the Send To folder: whatever their
// Exec value, the expansion must end, give every file exactly where a command line takes it,
// and agree with the reason it gives for refusing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "actions/open_desktop_exec.h"
#include "fuzz/fuzz_check.h"
#include "shell/desktop_entry.h"

namespace {

void CheckExpansion(const hopp::DesktopEntry& entry) {
  const std::vector<std::string> files = {"/\x01one", "/two words", "/\x02three"};
  for (size_t count = 0; count <= files.size(); ++count) {
    const std::vector<std::string> given(files.begin(), files.begin() + count);
    const auto commands = hopp::DesktopExecCommands(entry, "/a.desktop", given);
    FuzzCheck(commands.has_value() == hopp::DesktopExecProblem(entry).empty());
    if (!commands) continue;
    FuzzCheck(!commands->empty() && commands->size() <= std::max<size_t>(count, 1));
    for (const auto& argv : *commands)
      FuzzCheck(!argv.empty() && argv.front().find('\0') == std::string::npos);
    for (const std::string& file : given) {
      bool found = false;
      for (const auto& argv : *commands)
        for (const std::string& arg : argv) found = found || arg.find(file) != std::string::npos;
      FuzzCheck(found);
    }
    const auto row = hopp::DesktopExecWithArguments(entry, "/a.desktop", given);
    FuzzCheck(row.has_value());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The bytes as an Exec value, and as a whole file.
  hopp::DesktopEntry entry;
  entry.name = "Name";
  entry.icon = "icon";
  entry.exec = std::string(text);
  CheckExpansion(entry);
  if (const auto parsed = hopp::ParseDesktopEntry(text)) CheckExpansion(*parsed);
  return 0;
}
