#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hopp {

// Shared between a copy on a worker thread and the dialog that shows its progress.
struct CopyProgress {
  std::atomic<uint64_t> bytesDone{0};
  std::atomic<bool> cancel{false};
  // The bytes read at a time; and a call on the copy's thread after each buffer of a file
  // (tests change the source there).
  size_t bufferSize = size_t{1} << 20;
  std::function<void(const std::string& source)> afterBuffer;
};

struct CopyFailure {
  std::string path;
  std::string reason;
};

struct CopyReport {
  std::vector<std::string> copied;   // the sources that arrived, in order
  std::vector<std::string> skipped;  // sources whose name the folder holds already
  std::vector<std::string> leftOut;  // pipes, sockets and devices, in the sources or below
  std::vector<CopyFailure> failures;
  bool cancelled = false;
};

// The bytes that copying `sources` moves (files in folders included; links are not followed).
uint64_t CopySize(const std::vector<std::string>& sources);

// Copies each source into `folder` under its own name, never replacing anything there: an
// existing name is skipped. Folders are copied with their trees, symbolic links as links,
// modes and modification times kept; pipes, sockets and devices cannot be copied and are left
// out, the rest of their folder copied. Each source is written under a hidden temporary name
// and renamed into place only when complete, so a failed or cancelled copy leaves nothing
// under the final name. A file whose size or time changes while it is copied fails, its copy
// removed. Stops at the next buffer once `progress.cancel` is set.
CopyReport CopyIntoFolder(const std::vector<std::string>& sources, const std::string& folder,
                          CopyProgress& progress);

}  // namespace hopp
