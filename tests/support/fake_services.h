#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/errors.h"
#include "shell/shell_services.h"

namespace hopp::test {

// Records what the engine asks of the platform, so that tests can check the calls themselves.
class RecordingTypeNames : public FileTypeNames {
 public:
  std::string GetFileTypeName(const std::string& path) override {
    std::lock_guard lock(mutex);  // the engine asks from several threads at once
    asked.push_back(path);
    return "type of " + path.substr(path.rfind('/') + 1);
  }
  std::vector<std::string> asked;
  std::mutex mutex;
};

class FixedSpecialFolders : public SpecialFolders {
 public:
  std::string GetSpecialFolderPath(SpecialFolder folder) override {
    auto it = paths.find(folder);
    if (it == paths.end()) throw UserError("no such special folder");
    return it->second;
  }
  std::map<SpecialFolder, std::string> paths;
};

class RecordingRecentDocuments : public RecentDocuments {
 public:
  void AddToRecentDocs(const std::string& path) override { added.push_back(path); }
  std::vector<std::string> added;
};

}  // namespace hopp::test

#include "index/rebuild.h"

namespace hopp::test {

// A rebuild of exactly these target lines: no documents, desktop or system-folder lines added.
inline RebuildRequest TargetsOnly(std::vector<std::string> dirList, unsigned threads = 0) {
  RebuildRequest request;
  request.dirList = std::move(dirList);
  request.options.ScanMyDocument = request.options.ScanDeskTop = request.options.IgnoreSystem =
      false;
  request.threads = threads;
  return request;
}

// The index of `root` alone, with kinds from `kinds`.
inline std::shared_ptr<FileIndex> IndexOf(const std::string& root, KindTable& kinds) {
  FixedSpecialFolders folders;
  return BuildIndex(TargetsOnly({root}), kinds, folders).index;
}

}  // namespace hopp::test
