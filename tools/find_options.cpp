/*
 * Turns the command line into a FindOptions in one pass, then checks the finished set, so the
 * order of options does not matter to those checks. Bad input is thrown as UsageError.
 * AsksRunningCopy reads the parsed result and takes a field still at its default to mean that the
 * option was not given.
 */
#include "find_options.h"

#include <charconv>
#include <string_view>

namespace hopp {

const char* const kFindUsage =
    "usage: hopp-find [--ini FILE] [--root DIR]... [--exclude DIR]... [--only-folders]\n"
    "                 [--threads N] [--stats] --list\n"
    "       hopp-find [index options] [--no-daemon] [--long] [--count] [--repeat N] [--stats]\n"
    "                 [-0] [--] [WORD...]\n"
    "       hopp-find --help | --version\n";

namespace {

int PositiveNumber(std::string_view option, const std::string& text) {
  int value = 0;
  // from_chars stops at the first character it cannot use, so "8x" fails the end check; a number
  // too large for int is reported in ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw UsageError("hopp-find: " + std::string(option) + " needs a positive number, not '" +
                     text + "'");
  return value;
}

}  // namespace

FindOptions ParseFindOptions(int argc, char** argv) {
  FindOptions o;
  bool wordsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An empty argument and a lone "-" count as words, and after "--" everything does.
    if (wordsOnly || arg.empty() || arg[0] != '-' || arg == "-") {
      o.words.push_back(arg);
      continue;
    }
    // Moves i on, so the loop does not see the value again. A value may start with a dash: "--ini
    // --list" names a file called --list.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError("hopp-find: " + arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--") {
      wordsOnly = true;
    } else if (arg == "--ini") {
      o.ini = value();
    } else if (arg == "--root") {
      o.roots.push_back(value());
    } else if (arg == "--exclude") {
      o.excludes.push_back(value());
    } else if (arg == "--only-folders") {
      o.onlyFolders = true;
    } else if (arg == "--threads") {
      o.threads = static_cast<unsigned>(PositiveNumber(arg, value()));
    } else if (arg == "--stats") {
      o.stats = true;
    } else if (arg == "--list") {
      o.list = true;
    } else if (arg == "--long") {
      o.longFormat = true;
    } else if (arg == "--count") {
      o.count = true;
    } else if (arg == "-0") {
      o.nulTerminated = true;
    } else if (arg == "--repeat") {
      o.repeat = PositiveNumber(arg, value());
    } else if (arg == "--no-daemon") {
      o.noDaemon = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else {
      throw UsageError("hopp-find: unknown option " + arg + "\n" + kFindUsage);
    }
  }
  // Returns before the checks below, so "--help --root x" still shows the usage.
  if (o.help || o.version) return o;
  if (o.list && (!o.words.empty() || o.count || o.longFormat))
    throw UsageError("hopp-find: --list takes no query words, --count or --long");
  for (const auto& r : o.roots)
    if (r.empty() || r[0] != '/')
      throw UsageError("hopp-find: --root needs an absolute path: '" + r + "'");
  for (const auto& e : o.excludes)
    if (e.empty() || e[0] != '/')
      throw UsageError("hopp-find: --exclude needs an absolute path: '" + e + "'");
  return o;
}

bool AsksRunningCopy(const FindOptions& o) {
  // PositiveNumber refuses 0, so threads == 0 means --threads was absent, while "--repeat 1" looks
  // the same as no --repeat.
  return !o.noDaemon && !o.list && o.ini.empty() && o.roots.empty() && o.excludes.empty() &&
         !o.onlyFolders && o.threads == 0 && o.repeat == 1;
}

}  // namespace hopp
