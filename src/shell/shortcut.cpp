/*
 * Turns a shortcut into the path it stands for, choosing by the kind of file that lstat reports:
 * symbolic links go through realpath, desktop entries through the file URL they hold. Every step
 * that fails falls back to the path given.
 */
#include "shell/shortcut.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "shell/desktop_entry.h"
#include "shell/file_url.h"

namespace hopp {
namespace {

std::string ResolvedLinkTarget(const std::string& path) {
  // realpath allocates its result with malloc when given no buffer, hence the free.
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
  return resolved ? std::string(resolved.get()) : path;  // broken or looping: keep the link
}

std::string LinkEntryTarget(const std::string& path) {
  const std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
  if (!entry || entry->type != "Link") return path;
  const std::optional<std::string> local = LocalPathFromFileUrl(entry->url);
  return local ? *local : path;
}

}  // namespace

std::string ResolveShortcut(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return path;
  // Only one of the two steps is taken: a symbolic link to a desktop entry gives that entry's own
  // path, not the entry's target.
  if (S_ISLNK(st.st_mode)) return ResolvedLinkTarget(path);
  if (S_ISREG(st.st_mode) && HasDesktopEntryExtension(path)) return LinkEntryTarget(path);
  return path;
}

}  // namespace hopp
