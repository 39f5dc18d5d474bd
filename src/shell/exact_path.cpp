#include "shell/exact_path.h"

#include <sys/stat.h>

#include "base/long_path.h"

namespace hopp {
namespace {

bool EntryExists(const std::string& path) {
  struct stat st;
  // By folders in turn: a path beyond PATH_MAX, which the walk lists, exists too.
  return LstatByPath(path, st);  // a broken link is an entry too
}

}  // namespace

std::string GetExactPathName(const std::string& path) {
  std::string p = path;
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p == "/" || p.empty()) return p;
  // An entry that exists has every folder above it: one look instead of one per component,
  // which matters on a slow network mount. A doubled "/" is mended by the look per component.
  const bool exists = EntryExists(p);
  if (exists && p.find("//") == std::string::npos) return p;
  const size_t slash = p.rfind('/');
  const std::string name =
      exists ? p.substr(slash == std::string::npos ? 0 : slash + 1) : std::string();
  if (slash == std::string::npos) return name;  // a relative name without folder
  std::string folder = GetExactPathName(p.substr(0, slash + 1));
  // The root, and a folder that has vanished itself, already end in "/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

}  // namespace hopp
