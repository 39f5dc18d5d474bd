#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell_services.h"

namespace hopp {

// A recently used local file or folder, as the desktop's bookmark file lists it.
struct RecentBookmark {
  std::string path;        // the local path, bytes as on disk
  int64_t time = 0;        // latest of its modified and visited stamps, ns since the epoch (UTC)
  bool isPrivate = false;  // its application asked that only it list the bookmark
};

// The recent documents in the freedesktop bookmark file that GTK and KDE programs share
// ($XDG_DATA_HOME/recently-used.xbel). Other programs' bookmarks and everything this code does
// not know are kept; the file is replaced atomically.
class XbelRecentDocuments : public RecentDocuments {
 public:
  // The shared file, located anew on every call.
  XbelRecentDocuments() = default;
  // Another bookmark file.
  explicit XbelRecentDocuments(std::string file) : file_(std::move(file)) {}

  // Adds `path` as a bookmark, or refreshes the one it has. Relative and empty paths are
  // ignored, and so is every path while the desktop's privacy settings say not to remember
  // recent files (RememberRecentFiles: runs a process, so call it off the window's thread). Throws
  // UserError naming the file when it cannot be read as a bookmark file (it is then left alone) or
  // cannot be written, and when there is no file (FilePath() empty).
  void AddToRecentDocs(const std::string& path) override;
  // The same for several paths with a single write; the last is the newest.
  void AddManyToRecentDocs(const std::vector<std::string>& paths) override;

  // Every bookmark of a local path, in file order. A missing file gives none; a damaged one
  // what could be read before the damage.
  std::vector<RecentBookmark> ReadRecentBookmarks() const;

  // The bookmark file; empty when $XDG_DATA_HOME is no absolute path.
  std::string FilePath() const;

 private:
  std::string file_;
};

// The bookmarks of the shared file.
std::vector<RecentBookmark> ReadRecentBookmarks();

}  // namespace hopp
