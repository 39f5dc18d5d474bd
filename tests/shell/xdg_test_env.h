#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/temp_tree.h"

namespace hopp::test {

// Points HOME and the XDG folders into a fresh temporary tree for the life of the object and
// restores the previous values afterwards, so no test touches the user's own files.
// XDG_DATA_DIRS is left alone: the MIME database lives there.
class XdgTestEnvironment {
 public:
  XdgTestEnvironment() {
    Set("HOME", tree_.MakeDir("home"));
    Set("XDG_CONFIG_HOME", tree_.Path("home/.config"));
    Set("XDG_DATA_HOME", tree_.Path("home/.local/share"));  // not created: tests rely on that
    Set("XDG_CACHE_HOME", tree_.Path("home/.cache"));
    const std::string runtime = tree_.MakeDir("runtime");
    chmod(runtime.c_str(), 0700);
    Set("XDG_RUNTIME_DIR", runtime);
  }
  ~XdgTestEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  XdgTestEnvironment(const XdgTestEnvironment&) = delete;
  XdgTestEnvironment& operator=(const XdgTestEnvironment&) = delete;

  TempTree& tree() { return tree_; }
  std::string home() const { return tree_.Path("home"); }
  std::string dataHome() const { return tree_.Path("home/.local/share"); }

  void Set(const std::string& name, const std::string& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  TempTree tree_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace hopp::test
