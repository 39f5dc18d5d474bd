#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace hopp {

struct FindOptions {
  std::string ini;
  std::vector<std::string> roots;
  std::vector<std::string> excludes;
  bool onlyFolders = false;
  unsigned threads = 0;
  bool stats = false;
  bool list = false;
  bool longFormat = false;
  bool count = false;
  bool nulTerminated = false;
  int repeat = 1;
  bool noDaemon = false;  // --no-daemon: walk even when a copy of Hopp runs
  bool help = false;      // --help: the usage on standard output, nothing else
  bool version = false;   // --version
  std::vector<std::string> words;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError with a message for standard error.
FindOptions ParseFindOptions(int argc, char** argv);

// Whether the query goes to the running copy's index: only when the options ask for nothing
// that index may not hold (other targets, exclusions, settings or folders only) and nothing
// about this process's own engine (the listing, its threads, repeated timing).
bool AsksRunningCopy(const FindOptions& options);

extern const char* const kFindUsage;

}  // namespace hopp
