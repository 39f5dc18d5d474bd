#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // Each followed path lists where it sits in its keys' lists and the other way round, so that
  // dropping a path costs its own keys only, however many paths share a key.
  struct Use {
    const std::string* key;  // a key of pathsOfKey_ (its nodes stay where they are)
    uint32_t at;             // this path's place in that key's list
  };
  using Followed = std::map<std::string, std::vector<Use>>;
  struct Follower {
    Followed::value_type* path;
    uint32_t use;  // the place of the key among the path's uses
  };

  static std::string Key(int wd, std::string_view name);
  void Drop(Followed::iterator at);

  AddWatch add_;
  ReleaseWatch release_;
  Followed followed_;
  std::unordered_map<std::string, std::vector<Follower>, TransparentStringHash, std::equal_to<>>
      pathsOfKey_;
  std::unordered_map<int, size_t> usesOfWatch_;
};

}  // namespace hopp
