#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/string_hash.h"

namespace hopp {

// Follows `path` as stat() does (symbolic links, relative targets, "..", at most 40 links) and
// tells whether it ends at a folder. `beforeLookup(folder, name)` is called before each name is
// looked up in a folder (ending with "/"): every name whose change could make the path end
// elsewhere.
bool LeadsToFolder(std::string_view path,
                   const std::function<void(const std::string&, std::string_view)>& beforeLookup);

// Paths whose meaning depends on names that may lie anywhere (the target of a symbolic link, a
// target folder that may be removed and made again). Each followed path keeps a watch on every
// folder its lookup passes through, placed before the name is looked up there, so that any
// later change is told by an event on one of them.
class PathWatch {
 public:
  using AddWatch = std::function<int(const std::string& folder)>;  // -1: cannot be watched
  using ReleaseWatch = std::function<void(int wd)>;                // no path needs it now

  PathWatch(AddWatch add, ReleaseWatch release)
      : add_(std::move(add)), release_(std::move(release)) {}

  // Follows `path` from now on (again, if it was); returns whether it leads to a folder.
  bool Follow(const std::string& path);
  void Forget(const std::string& path);
  // Every followed path that begins with `prefix`.
  void ForgetBelow(const std::string& prefix);
  // Lets go of everything without releasing watches (their inotify instance is gone).
  void Clear();

  // The followed paths whose lookup passed through `name` in the folder watched by `wd`.
  std::vector<std::string> Touched(int wd, std::string_view name) const;
  bool Uses(int wd) const { return usesOfWatch_.contains(wd); }
  size_t size() const { return followed_.size(); }
  size_t Bytes() const;

 private:
  static std::string Key(int wd, std::string_view name);
  // A followed path's keys, as the keys of pathsOfKey_ (whose nodes stay where they are).
  using Keys = std::vector<const std::string*>;
  void Drop(std::map<std::string, Keys>::iterator at);

  AddWatch add_;
  ReleaseWatch release_;
  std::map<std::string, Keys> followed_;
  // The followed paths by key, as the keys of followed_ (whose nodes stay where they are).
  std::unordered_map<std::string, std::unordered_set<const std::string*>, TransparentStringHash,
                     std::equal_to<>>
      pathsOfKey_;
  std::unordered_map<int, size_t> usesOfWatch_;
};

}  // namespace hopp
