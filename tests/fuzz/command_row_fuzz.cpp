// Command rows come from the settings file, which other programs and users edit: rows,
// pattern fields, templates and shortcut texts must take any bytes. A path can never add,
// remove or split an argument, and never reaches an argument the template did not ask for.
#include <cstdint>
#include <string>

#include "actions/command_rows.h"
#include "actions/command_shortcut.h"
#include "actions/command_template.h"
#include "base/errors.h"
#include "fuzz_check.h"

namespace {

constexpr std::string_view kHostilePath = "/d/a \"b\" 'c' $(x) ;`y` \\ -z #file";

size_t Placeholders(const std::string& argument) {
  size_t count = 0;
  for (size_t at = argument.find("#file"); at != std::string::npos;
       at = argument.find("#file", at + 5))
    ++count;
  return count;
}

void CheckTemplate(const hopp::CommandRow& row) {
  if (!row.HasCommandLine()) {
    const std::vector<std::string> arguments = hopp::CommandArguments(row, kHostilePath);
    FuzzCheck(arguments.size() == 1 && arguments.front() == kHostilePath);
    return;
  }
  std::vector<std::string> raw;
  try {
    raw = hopp::SplitCommandTemplate(row.commandLine);
  } catch (const hopp::UserError&) {
    return;
  }
  const std::vector<std::string> arguments = hopp::CommandArguments(row, kHostilePath);
  FuzzCheck(arguments.size() == raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const size_t n = Placeholders(raw[i]);
    if (n == 0) FuzzCheck(arguments[i] == raw[i]);
    FuzzCheck(arguments[i].size() == raw[i].size() + n * (kHostilePath.size() - 5));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hopp::SplitCommandPatterns(text);
  hopp::ParseCommandShortcut(text);
  hopp::CommandMenuItems({std::string(text), "*|a|b|" + std::string(text)});
  if (const auto row = hopp::ParseCommandRow(text)) {
    hopp::CommandRowApplies(*row, kHostilePath, true);
    CheckTemplate(*row);
  }
  hopp::CommandRow bare;
  bare.commandLine = std::string(text);
  bare.fieldCount = 4;
  CheckTemplate(bare);
  return 0;
}
