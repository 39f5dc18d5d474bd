#include "index/rebuild.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/cpu_count.h"
#include "base/heap_trim.h"
#include "base/worker_pool.h"
#include "index/exclusion_list.h"
#include "index/folder_walk.h"
#include "index/index_assembler.h"

namespace hopp {

RebuildResult BuildIndex(const RebuildRequest& request, KindTable& kinds,
                         SpecialFolders& specialFolders, const std::atomic<bool>* cancel) {
  RebuildResult result;
  try {
    result.plan = PlanScan(request.dirList, request.options, specialFolders);
    const ScanPlan& plan = result.plan;
    const auto start = std::chrono::steady_clock::now();
    result.WalkStartTime = std::chrono::system_clock::now();
    const ExclusionList exclusions(plan.exclusions);
    WalkOptions walk;
    walk.onlyFolders = request.options.ScanOnlyFolder;
    walk.threads = request.threads ? request.threads : UsableCpuCount();
    walk.cancel = cancel;
    WalkedTree tree = WalkFolders(plan.targets, exclusions, walk);
    // Nobody waits for the index of a cancelled walk (the program ends): assembling it would
    // only hold up the end.
    if (cancel && cancel->load()) return result;
    // The walk's threads freed their paths and buffers in heaps of their own: give the pages
    // back before the index is laid out beside the listings.
    ReturnFreedMemory();
    WorkerPool pool(walk.threads);
    result.index = std::make_shared<FileIndex>(
        IndexAssembler(tree, kinds, pool, cancel)
            .Assemble(plan.targets, request.walkOrder ? &result.walkOrder : nullptr));
    if (cancel && cancel->load()) return result;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    result.ReloadTimeMs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  } catch (const std::exception& e) {
    result.error = e.what();
    result.index = std::make_shared<FileIndex>();
  }
  result.LastUpdateTime = std::chrono::system_clock::now();
  return result;
}

void ClearEntries(FileIndex& index) {
  index = FileIndex();
}

void PushRecentDocuments(const FileIndex& index, int n, RecentDocuments& recent) {
  if (n <= 0) return;
  // Entries are numbered newest first.
  const size_t count = std::min(static_cast<size_t>(n), index.size());
  for (size_t k = count; k-- > 0;) recent.AddToRecentDocs(index.FullPath(static_cast<uint32_t>(k)));
}

IndexRebuilder::IndexRebuilder(KindTable& kinds, SpecialFolders& specialFolders,
                               RecentDocuments& recent, RebuildView& view, Post post)
    : kinds_(kinds),
      specialFolders_(specialFolders),
      recent_(recent),
      view_(view),
      post_(std::move(post)) {}

IndexRebuilder::~IndexRebuilder() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

bool IndexRebuilder::RebuildIndex(RebuildRequest request, Ready ready, Prepare prepare) {
  if (running_.exchange(true)) return false;
  view_.SetBusyCursor(true);
  view_.SetCaption(texts_.gettingFileList);
  view_.SetTrayReady(false);
  if (worker_.joinable()) worker_.join();  // the previous worker has already posted its result
  worker_ = std::thread([this, request = std::move(request), ready = std::move(ready),
                         prepare = std::move(prepare)]() mutable {
    RebuildResult result = BuildIndex(request, kinds_, specialFolders_, &cancel_);
    if (prepare && result.error.empty() && !cancel_) prepare(result);
    if (cancel_) return;
    post_([this, request = std::move(request), result = std::move(result),
           ready = std::move(ready)]() mutable {
      Finish(std::move(request), std::move(result), std::move(ready));
    });
  });
  return true;
}

void IndexRebuilder::Finish(RebuildRequest request, RebuildResult result, Ready ready) {
  // Whatever the window or the recent documents throw, the next rebuild must be able to start
  // and the waiting senders must be answered; the first exception is passed on afterwards.
  std::exception_ptr failure;
  try {
    Show(request, std::move(result), ready);
  } catch (...) {
    failure = std::current_exception();
  }
  running_ = false;
  // Taken out first: a waiter may start the next rebuild, whose waiters are its own.
  std::vector<std::function<void()>> waiters = std::exchange(idleWaiters_, {});
  for (auto& waiter : waiters) {
    try {
      waiter();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void IndexRebuilder::Show(const RebuildRequest& request, RebuildResult result, const Ready& ready) {
  const bool failed = !result.error.empty();
  std::shared_ptr<const FileIndex> index = result.index;
  view_.SetCaption(texts_.fileListComplete);
  view_.SetBusyCursor(false);
  ready(std::move(result));
  view_.UpdateStatusBar();
  view_.SetTrayReady(true);
  if (!failed && request.options.ResetRecent)
    PushRecentDocuments(*index, request.options.ResetRecentCount, recent_);
}

void IndexRebuilder::WhenIdle(std::function<void()> callback) {
  if (!running_)
    callback();
  else
    idleWaiters_.push_back(std::move(callback));
}

std::string RetranslatedCaption(const std::string& shown, const IndexRebuilder::Texts& before,
                                const IndexRebuilder::Texts& after) {
  if (shown == before.gettingFileList) return after.gettingFileList;
  if (shown == before.fileListComplete) return after.fileListComplete;
  return shown;
}

}  // namespace hopp
