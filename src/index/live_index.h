#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/unique_fd.h"
#include "base/worker_pool.h"
#include "index/change_batch.h"
#include "index/file_index.h"
#include "index/kind_table.h"
#include "index/live_apply.h"
#include "index/path_watch.h"
#include "index/watch_limits.h"

struct inotify_event;

namespace hopp {

// Keeps an index up to date with inotify. One thread owns the inotify descriptor: it reads the
// events, gathers them into batches, applies each batch to a copy of the index (walking
// moved-in folders on its workers) and hands the new index over through `post`. Searches keep
// reading the index they have until the new one is swapped in, so none sees half a batch.
class LiveIndex {
 public:
  using Post = std::function<void(std::function<void()>)>;
  // On the live index's own thread: a new index grown from the base of `generation`. What needs
  // the window is posted from there; work that may take a frame (the shown search done again
  // over the new index) is best done here first.
  using Updated = std::function<void(std::shared_ptr<FileIndex>, uint64_t generation)>;
  using StatusChanged = std::function<void(const WatchStatus&)>;
  struct Options {
    size_t maxWatches = 0;  // 0: the system's limit
    int quietMs = 15;       // a batch is applied once no event came for this long...
    int maxDelayMs = 120;   // ...or once its first event is this old
    // Only sizes and times changed (a file being written): applied once the first event is this
    // old, or three times the last batch's time, whichever is later, so that a download into
    // a large index does not keep the workers laying it out.
    int statDelayMs = 1000;
    unsigned threads = 0;  // 0: one per CPU this process may use
  };

  LiveIndex(KindTable& kinds, Options options, Post post, Updated updated,
            StatusChanged statusChanged);
  ~LiveIndex();
  LiveIndex(const LiveIndex&) = delete;
  LiveIndex& operator=(const LiveIndex&) = delete;

  // A rebuild begins: what changes from now on is applied again to its index once it is set.
  void RebuildStarted();
  // An index made by a rebuild with `rules`: the watches follow its folders from now on.
  void SetBase(std::shared_ptr<const FileIndex> index, LiveRules rules, uint64_t generation);
  // Returns once every change made on disk before the call is applied and handed over.
  void Sync();
  // An index the window has let go of: freed on the live thread, since freeing a million
  // entries costs the window a frame.
  void Retire(std::shared_ptr<const FileIndex> index);
  WatchStatus Status() const;

 private:
  struct Command {
    std::shared_ptr<const FileIndex> index;
    LiveRules rules;
    uint64_t generation = 0;
  };

  void Run();
  void Wake();
  int PollTimeout() const;
  void ReadEvents(int fd, ChangeBatch& into);
  void Translate(const struct inotify_event& event, ChangeBatch& into);
  void NoteMove(const struct inotify_event& event, const std::string& folder, ChangeBatch& into);
  void Install(Command command);
  void ApplyPending();
  void Rewatch(const AppliedBatch& applied);
  int AddWatch(const std::string& path);
  void WatchNewFolder(const EnteredFolder& folder);
  void ForgetWatch(int wd);
  void SetRowOfWatch(int wd, uint32_t row);
  const std::string& PathOfRow(uint32_t row);
  std::optional<size_t> TargetOfRow(uint32_t row) const;
  void WatchExclusions();
  void PublishStatus();
  // Symbolic links and targets whose lookup passes through names anywhere on disk.
  int AddPathWatch(const std::string& folder);
  void ReleasePathWatch(int wd);
  void FollowBatch(const ChangeBatch& batch);
  void FollowLinksIn(const std::vector<bool>& rows);
  void FollowTarget(size_t target);
  void RecheckSoon(const std::string& path);

  KindTable& kinds_;
  const Options options_;
  Post post_;
  Updated updated_;
  StatusChanged statusChanged_;

  // Shared with the other threads, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable synced_;
  std::optional<Command> command_;
  std::vector<std::shared_ptr<const FileIndex>> retired_;
  bool rebuildStarted_ = false;
  uint64_t syncRequested_ = 0, syncDone_ = 0;
  WatchStatus status_;
  std::atomic<bool> stop_{false};
  UniqueFd wake_;

  // The thread's own.
  std::unique_ptr<WorkerPool> pool_;
  UniqueFd inotify_;
  std::shared_ptr<const FileIndex> base_;
  LiveRules rules_;
  uint64_t generation_ = 0;
  ChangeBatch batch_;
  ChangeBatch sinceRebuild_;  // set while a rebuild runs
  bool recording_ = false;
  std::chrono::steady_clock::time_point firstEvent_, lastEvent_;
  std::chrono::milliseconds lastApply_{0};
  std::vector<int32_t> watchOfRow_;   // -1: not watched
  std::vector<uint32_t> rowOfWatch_;  // by watch descriptor
  // Excluded folders are not entered, but their time moves with their names.
  std::unordered_map<int, std::string> excludedOfWatch_;
  std::unordered_map<uint32_t, std::string> rowPaths_;  // of the base, while a batch gathers
  // Folders renamed away in this batch, by cookie: folder, name.
  std::unordered_map<uint32_t, std::pair<std::string, std::string>> movedFrom_;
  WatchStatus ownStatus_;
  bool othersRead_ = false;  // ownStatus_.others, since the last rebuild's index came
  // A link's kind follows its target, and no event on the link tells of it.
  PathWatch links_;
  PathWatch targets_;  // a removed target is walked again once it is made again
  std::thread thread_;
};

}  // namespace hopp
