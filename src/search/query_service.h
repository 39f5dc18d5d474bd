#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/unique_fd.h"
#include "base/worker_pool.h"
#include "index/file_index.h"
#include "index/kind_table.h"
#include "instance/handover_frame.h"

namespace hopp {

// The index that queries from outside run over, handed from the window's thread to the
// threads that serve them. Each query keeps the snapshot it started with: a newer index
// replaces it for later queries only.
class PublishedIndex {
 public:
  struct Snapshot {
    std::shared_ptr<const FileIndex> index;  // null until the first index is published
    uint64_t walkMs = 0;
  };
  void Publish(std::shared_ptr<const FileIndex> index, uint64_t walkMs);
  Snapshot Current() const;

 private:
  mutable std::mutex mutex_;
  Snapshot current_;
};

struct QueryServiceLimits {
  // A client that takes none of a page for this long is dropped.
  std::chrono::milliseconds stallTimeout = std::chrono::seconds(10);
  // Hits are sent in pages of about this many bytes; one page per client is held at a time.
  size_t pageBytes = 64 * 1024;
};

// Answers the queries that arrive on the instance socket: each client on a thread of its own,
// the search on a pool of the service's own, the hits streamed page by page.
class QueryService {
 public:
  // Queries asking for another settings file than `settingsFile`, the one the published
  // indexes are made by, are declined.
  QueryService(const PublishedIndex& published, const KindTable& kinds, std::string settingsFile,
               QueryServiceLimits limits = {}, unsigned threads = 0);
  // Stops every client (at its next page) and waits for their threads.
  ~QueryService();
  QueryService(const QueryService&) = delete;
  QueryService& operator=(const QueryService&) = delete;

  // Serves the query `frame` read from `connection` on a new thread; `slot` is released once
  // the connection is closed. An invalid request closes the connection unanswered.
  void Serve(const HandoverFrame& frame, UniqueFd connection, std::shared_ptr<void> slot);

  // Clients being served now.
  size_t Serving() const;

 private:
  struct Client {
    std::thread thread;
    std::atomic<bool> done = false;
  };
  void Answer(const HandoverFrame& frame, int fd);
  bool StreamHits(const FileIndex& index, const std::vector<uint32_t>& hits, bool details, int fd);
  bool Send(int fd, const std::string& bytes);
  uint64_t FolderCount(const std::shared_ptr<const FileIndex>& index);
  void ReapDone();

  const PublishedIndex& published_;
  const KindTable& kinds_;
  const std::string settingsFile_;
  const QueryServiceLimits limits_;
  WorkerPool pool_;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;  // guards the members below
  std::list<Client> clients_;
  std::weak_ptr<const FileIndex> countedIndex_;
  uint64_t folderCount_ = 0;
};

}  // namespace hopp
