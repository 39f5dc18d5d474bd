#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "index/file_index.h"
#include "index/kind_table.h"
#include "index/scan_targets.h"
#include "shell/shell_services.h"

namespace hopp {

struct RebuildRequest {
  std::vector<std::string> dirList;  // target-directory lines as the options dialog keeps them
  ScanOptions options;
  unsigned threads = 0;    // 0: one per CPU this process may use
  bool walkOrder = false;  // also hand out the entries in the walk's pre-order
};

struct RebuildResult {
  // Null only when the rebuild was cancelled (BuildIndex's `cancel`): such a result is dropped,
  // IndexRebuilder never hands one on. Empty when the rebuild failed (`error`).
  std::shared_ptr<FileIndex> index;
  uint32_t ReloadTimeMs = 0;  // time spent walking the targets
  std::chrono::system_clock::time_point WalkStartTime;
  std::chrono::system_clock::time_point LastUpdateTime;
  std::string error;                // set when the rebuild could not run; the index is then empty
  ScanPlan plan;                    // what was walked, for the changes that follow
  std::vector<uint32_t> walkOrder;  // when asked for: the entries in the walk's pre-order
};

// The rebuild itself, on the calling thread: plans the targets, walks them and lays out the
// new index. Never throws; a failure is reported in `error`. Once `cancel` is set it ends early;
// the result is then to be dropped (its index null or incomplete).
RebuildResult BuildIndex(const RebuildRequest& request, KindTable& kinds,
                         SpecialFolders& specialFolders, const std::atomic<bool>* cancel = nullptr);

// Frees every entry of the index.
void ClearEntries(FileIndex& index);

// Hands the n newest entries to the recent documents, the newest last so that it ends first.
void PushRecentDocuments(const FileIndex& index, int n, RecentDocuments& recent);

// What the window shows of a rebuild. Called on the thread that owns the window.
class RebuildView {
 public:
  virtual ~RebuildView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  virtual void SetTrayReady(bool ready) = 0;
  virtual void UpdateStatusBar() = 0;
};

// Runs rebuilds on a worker thread, one at a time, and hands each finished index to the
// window's thread through `post`.
class IndexRebuilder {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Ready = std::function<void(RebuildResult)>;

  struct Texts {
    std::string gettingFileList = "Getting File Names...";
    std::string fileListComplete = "File List Complete";
  };

  IndexRebuilder(KindTable& kinds, SpecialFolders& specialFolders, RecentDocuments& recent,
                 RebuildView& view, Post post);
  ~IndexRebuilder();

  // Starts a rebuild unless one is running (then returns false and changes nothing). `prepare`
  // runs on the worker with the finished result, for work that should be done before the index
  // is shown; `ready` then runs on the window's thread, before the view shows completion.
  using Prepare = std::function<void(const RebuildResult&)>;
  bool RebuildIndex(RebuildRequest request, Ready ready, Prepare prepare = {});
  bool Running() const { return running_.load(); }
  // Runs `callback` on the window's thread once no rebuild is running (at once if none is).
  // Waiters run even when showing the result threw, and each runs even when another throws;
  // the first exception is rethrown from the posted task once all have run.
  void WhenIdle(std::function<void()> callback);
  void SetTexts(Texts texts) { texts_ = std::move(texts); }
  const Texts& GetTexts() const { return texts_; }

 private:
  void Finish(RebuildRequest request, RebuildResult result, Ready ready);
  void Show(const RebuildRequest& request, RebuildResult result, const Ready& ready);

  KindTable& kinds_;
  SpecialFolders& specialFolders_;
  RecentDocuments& recent_;
  RebuildView& view_;
  Post post_;
  Texts texts_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
  std::vector<std::function<void()>> idleWaiters_;
};

// The caption after a change of language from `before` to `after`: a rebuild text shown in the
// old language becomes its new one, any other caption stays as it is.
std::string RetranslatedCaption(const std::string& shown, const IndexRebuilder::Texts& before,
                                const IndexRebuilder::Texts& after);

}  // namespace hopp
