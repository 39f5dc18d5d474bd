/*
 * Hands recent documents to a worker thread, so that adding does not wait for the write. Adding
 * appends to pending_ under mutex_; Run swaps the whole list out and writes it unlocked, so paths
 * added meanwhile form the next batch.
 */
#include "shell/recent_docs_recorder.h"

#include <exception>

namespace hopp {

RecentDocumentsRecorder::RecentDocumentsRecorder(std::unique_ptr<RecentDocuments> target,
                                                 Report report)
    : target_(std::move(target)), report_(std::move(report)), thread_([this] { Run(); }) {}

// Run leaves only once pending_ is empty, so joining also waits until what is still queued has
// been handed to the target.
RecentDocumentsRecorder::~RecentDocumentsRecorder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void RecentDocumentsRecorder::AddToRecentDocs(const std::string& path) {
  AddManyToRecentDocs({path});
}

void RecentDocumentsRecorder::AddManyToRecentDocs(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  {
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), paths.begin(), paths.end());
  }
  changed_.notify_all();
}

void RecentDocumentsRecorder::Flush() {
  std::unique_lock lock(mutex_);
  // The list is already empty while its batch is being written, hence the second test.
  changed_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void RecentDocumentsRecorder::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and nothing is left to write
    std::vector<std::string> batch;
    batch.swap(pending_);
    writing_ = true;
    lock.unlock();
    Write(batch);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

void RecentDocumentsRecorder::Write(const std::vector<std::string>& paths) {
  std::string failure;
  try {
    target_->AddManyToRecentDocs(paths);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The same failure in a row is reported once; a success clears the memory, so it is reported
  // afresh later.
  if (failure.empty() || failure == lastReported_) {
    lastReported_ = failure;
    return;
  }
  lastReported_ = failure;
  if (report_) report_(failure);
}

}  // namespace hopp
