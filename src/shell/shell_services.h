#pragma once
#include <string>
#include <vector>

namespace hopp {

// The special folders the program asks for, numbered as the legacy settings store them.
enum class SpecialFolder {
  Desktop = 0,
  Personal = 5,
  Favorites = 6,
  Recent = 8,
  SendTo = 9,
  DesktopDirectory = 16,
  Fonts = 20,
  AppData = 26,
};

// The platform services the engine needs, each behind a small interface so that the engine
// stays free of Qt. The Qt implementations live beside them in *_qt.cpp files.

class FileTypeNames {
 public:
  virtual ~FileTypeNames() = default;
  // A human-readable type name for the file or folder at `path` ("plain text document");
  // empty when the platform knows none. Called from several threads at once.
  virtual std::string GetFileTypeName(const std::string& path) = 0;
};

class SpecialFolders {
 public:
  virtual ~SpecialFolders() = default;
  // The folder's absolute path without trailing "/"; throws UserError when it has none.
  virtual std::string GetSpecialFolderPath(SpecialFolder folder) = 0;
};

class RecentDocuments {
 public:
  virtual ~RecentDocuments() = default;
  virtual void AddToRecentDocs(const std::string& path) = 0;
  // Several at once, the last being the newest; implementations may save work by batching.
  virtual void AddManyToRecentDocs(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) AddToRecentDocs(path);
  }
};

}  // namespace hopp
