#pragma once
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace hopp::test {

// Whether a process other than this one has `variable` ("NAME=value") in its environment. A
// test's own HOME marks every program it started, detached or not, and no other test's.
inline bool OthersRunWith(const std::string& variable) {
  DIR* processes = opendir("/proc");
  if (!processes) return false;
  const std::string self = std::to_string(getpid());
  bool found = false;
  while (const dirent* d = readdir(processes)) {
    const std::string pid = d->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    std::ifstream in("/proc/" + pid + "/environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    for (size_t start = 0; start < environment.size() && !found;) {
      size_t end = environment.find('\0', start);
      if (end == std::string::npos) end = environment.size();
      found = environment.compare(start, end - start, variable) == 0;
      start = end + 1;
    }
    if (found) break;
  }
  closedir(processes);
  return found;
}

// Waits until every program started with this HOME has ended: what they were to write is
// then written, and nothing more can come. False when one still runs after `bound`.
inline bool AwaitProgramsEnded(std::chrono::milliseconds bound = std::chrono::seconds(15)) {
  const char* home = std::getenv("HOME");
  const std::string variable = std::string("HOME=") + (home ? home : "");
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (OthersRunWith(variable)) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace hopp::test
