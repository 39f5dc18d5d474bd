/*
 * Prepares the command line before the switches are read. InformationAnswer picks out the two
 * options that are answered with text, and AsSwitchArguments rewrites long options and existing
 * paths as short switches, one output for each input and in the same order. The disk is consulted
 * only to see whether an argument is an existing path.
 */
#include "app/command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace hopp {
namespace {

constexpr const char* kHelp =
    "Usage: hopp [SWITCH]...\n"
    "       hopp /absolute/path\n"
    "Find and open files fast from an in-memory index. Only one copy runs per user: a later\n"
    "start hands its switches to the running copy and ends.\n"
    "\n"
    "  /s, --search          search the text in the search box and show the window\n"
    "  /sTEXT, --search=TEXT search TEXT and show the window\n"
    "  /n, --list-all        list every entry and show the window\n"
    "  /r, --rebuild         rebuild the index (waits until it has finished)\n"
    "  /m, --mini            show the window shrunk to its search bar\n"
    "  /a, --stay            show the window and keep it on screen\n"
    "      --show            show the window, at a first start too (the menu entry's way)\n"
    "      --toggle          show the window, or hide it when it is the active window\n"
    "      --quit            save and end the running copy\n"
    "  /absolute/path        search the name of that existing file or folder\n"
    "      --help            print this help and end\n"
    "      --version         print the version and end\n"
    "\n"
    "Without switches the window is shown. See hopp(1).\n";

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kLongSwitches{{
    {"--search", "/s"},
    {"--list-all", "/n"},
    {"--rebuild", "/r"},
    {"--mini", "/m"},
    {"--stay", "/a"},
}};

bool ExistsAsAbsolutePath(const std::string& arg) {
  struct stat st;
  // The size test leaves out "/" itself, which has no name to search for. With lstat a link counts
  // even when its target is gone.
  return arg.size() > 1 && arg[0] == '/' && lstat(arg.c_str(), &st) == 0;
}

// The last component of an absolute path; CR and LF become blanks, since they would end the
// switch line and start another one.
std::string SearchForName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The trailing slashes are gone by now, so "/srv/data/" gives "data" and the result "/sdata".
  std::string name = path.substr(path.rfind('/') + 1);
  std::replace(name.begin(), name.end(), '\r', ' ');
  std::replace(name.begin(), name.end(), '\n', ' ');
  return "/s" + name;
}

}  // namespace

std::optional<std::string> InformationAnswer(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help") return kHelp;
    if (arg == "--version") return "hopp " HOPP_VERSION "\n";
  }
  return std::nullopt;
}

std::vector<std::string> AsSwitchArguments(const std::vector<std::string>& args) {
  std::vector<std::string> switches;
  for (const std::string& arg : args) {
    std::string translated = arg;
    for (const auto& [option, key] : kLongSwitches) {
      if (arg == option) translated = key;
    }
    // 9 is the length of "--search=". With nothing after it the result is "/s", the same as for a
    // plain "--search".
    if (arg.starts_with("--search=")) translated = "/s" + arg.substr(9);
    // Tested last and on the untouched argument, so an existing path wins over a switch of the
    // same spelling: with a file "/n" on disk, "/n" becomes "/sn".
    if (ExistsAsAbsolutePath(arg)) translated = SearchForName(arg);
    switches.push_back(std::move(translated));
  }
  return switches;
}

}  // namespace hopp
