#include "search/names_merge.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace hopp {

struct NamesMerge::Shared {
  // The owner's thread only.
  WordList* words = nullptr;
  std::function<void()> done;
  bool delivered = false;

  std::mutex lock;
  std::condition_variable changed;
  std::atomic<bool> stop = false;  // Set under lock; the merge's loop reads it without.
  // Under lock: the merged list on its way to the owner, then the entries it replaced on their
  // way back. A million strings take a while to free: the merge's thread frees them, not the
  // owner's. The snapshot goes the same way, so that the owner's list is never changed while
  // the merge's thread may still read it.
  std::unique_ptr<WordList> merged;
  std::shared_ptr<const std::vector<std::string>> snapshot;
  bool handedBack = false;  // Under lock.
};

NamesMerge::NamesMerge(WordList& words, std::shared_ptr<const FileIndex> index, Post post,
                       std::function<void()> done, std::optional<std::string> locale)
    : shared_(std::make_shared<Shared>()) {
  shared_->words = &words;
  shared_->done = std::move(done);
  thread_ = std::thread(&NamesMerge::Run, shared_, words.BeginMerge(), std::move(index),
                        std::move(post), std::move(locale));
}

NamesMerge::~NamesMerge() {
  {
    const std::lock_guard hold(shared_->lock);
    shared_->stop = true;
  }
  shared_->changed.notify_all();
  thread_.join();
}

bool NamesMerge::Delivered() const {
  return shared_->delivered;
}

void NamesMerge::Run(const std::shared_ptr<Shared>& shared,
                     std::shared_ptr<const std::vector<std::string>> snapshot,
                     std::shared_ptr<const FileIndex> index, const Post& post,
                     const std::optional<std::string>& locale) {
  auto merged = locale ? std::make_unique<WordList>(*locale) : std::make_unique<WordList>();
  merged->StartFrom(*snapshot);
  merged->AddAllFileNames([&](const WordList::NameSink& sink) {
    for (uint32_t entry = 0; entry < index->size() && !shared->stop; ++entry)
      sink(index->Name(entry));
  });
  index.reset();
  std::unique_lock hold(shared->lock);
  if (shared->stop) return;  // the owner waits for this thread: nothing of its is in use
  shared->merged = std::move(merged);
  shared->snapshot = std::move(snapshot);
  hold.unlock();
  post([shared] {
    std::unique_lock hold(shared->lock);
    if (shared->stop) return;  // the job went meanwhile; its thread frees what it merged
    std::unique_ptr<WordList> merged = std::move(shared->merged);
    hold.unlock();
    shared->words->FinishMerge(*merged);
    hold.lock();
    shared->merged = std::move(merged);  // now holding the replaced entries
    shared->handedBack = true;
    hold.unlock();
    shared->changed.notify_all();
    shared->delivered = true;
    if (shared->done) shared->done();
  });
  hold.lock();
  shared->changed.wait(hold, [&] { return shared->handedBack || shared->stop; });
  merged = std::move(shared->merged);
  snapshot = std::move(shared->snapshot);
  hold.unlock();
}

}  // namespace hopp
