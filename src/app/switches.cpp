/*
 * Turns command-line text and argument lists into an ordered list of actions, and builds the texts
 * that carry arguments between starts. Text is cut into lines and each line is tested for its
 * switch; argument lists either go through the same parser one by one or are first joined with CR
 * LF, which the line splitter undoes. Nothing is executed here and no state is kept between calls.
 */
#include "app/switches.h"

#include <unistd.h>

#include <algorithm>

#include "app/command_line.h"

namespace hopp {
namespace {

// The views point into `text`, which must outlive them. A terminator at the very end adds no empty
// line, but one between two others does: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one break. `compare` shortens its range at the end of the text, so a lone
    // final CR is simply one character.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

void AddLineActions(std::string_view line, std::vector<SwitchAction>& actions) {
  using Kind = SwitchAction::Kind;
  if (line.size() <= 1) return;
  // A line with a slash that starts with none of the switches, such as "x/s", yields no action.
  if (line.find('/') == std::string_view::npos) actions.push_back({Kind::Show, std::nullopt});
  if (line.starts_with("/a")) actions.push_back({Kind::ShowDontHide, std::nullopt});
  if (line.starts_with("/s")) {
    std::optional<std::string> text;
    // "/sword" searches for "word"; a bare "/s" leaves the text unset, which is different from an
    // empty search.
    if (line.size() > 2) text = std::string(line.substr(2));
    actions.push_back({Kind::Search, text});
  }
  if (line.starts_with("/n")) actions.push_back({Kind::SearchAll, std::nullopt});
  if (line.starts_with("/r")) actions.push_back({Kind::Rebuild, std::nullopt});
  if (line.starts_with("/m")) actions.push_back({Kind::Collapse, std::nullopt});
}

}  // namespace

std::vector<SwitchAction> ParseSwitches(std::string_view text, SwitchSource source) {
  std::vector<SwitchAction> actions;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 && source == SwitchSource::HandedOver) {
      actions.push_back({SwitchAction::Kind::Show, std::nullopt});
      continue;
    }
    AddLineActions(lines[i], actions);
  }
  return actions;
}

std::vector<SwitchAction> ParseStartArguments(const std::vector<std::string>& arguments) {
  using Kind = SwitchAction::Kind;
  const bool windowCommand =
      std::any_of(arguments.begin(), arguments.end(),
                  [](const std::string& a) { return a == "--quit" || a == "--toggle"; });
  std::vector<SwitchAction> actions;
  if (!windowCommand) actions.push_back({Kind::Show, std::nullopt});
  for (const std::string& argument : arguments) {
    if (argument == "--quit") {
      actions.push_back({Kind::Quit, std::nullopt});
    } else if (argument == "--toggle") {
      actions.push_back({Kind::Toggle, std::nullopt});
    } else {
      // Parsed as first-start text so that the argument's first line is not taken for a program
      // path: {"/sword"} gives Show, then Search "word".
      for (const SwitchAction& action : ParseSwitches(argument, SwitchSource::FirstStart))
        actions.push_back(action);
    }
  }
  return actions;
}

std::string HandoverText(const std::string& programPath, const std::vector<std::string>& args) {
  std::string text = programPath + "\r\n";
  for (const std::string& arg : args) text += arg + "\r\n";
  return text;
}

std::string FirstStartSwitchText(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    if (arg != "/r") text += arg + "\r\n";
  }
  return text;
}

bool FirstStartShowsAtOnce(const std::vector<std::string>& args) {
  // Only the first action counts, after "/r" is dropped: {"/r", "--show"} gives true, {"/a",
  // "--show"} false.
  const std::vector<SwitchAction> actions =
      ParseSwitches(FirstStartSwitchText(args), SwitchSource::FirstStart);
  return !actions.empty() && actions.front().kind == SwitchAction::Kind::Show;
}

std::vector<std::string> CommandLineArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return AsSwitchArguments(args);
}

std::string ProgramPath(const char* argv0) {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
  // `readlink` adds no NUL and cuts silently, so a completely filled buffer is treated as a cut
  // path and `argv0` is used.
  if (length > 0 && static_cast<size_t>(length) < sizeof(path)) return std::string(path, length);
  return argv0 != nullptr ? argv0 : "";
}

std::string HandoverTextOfThisStart(int argc, const char* const* argv) {
  return HandoverText(ProgramPath(argc > 0 ? argv[0] : nullptr), CommandLineArguments(argc, argv));
}

}  // namespace hopp
