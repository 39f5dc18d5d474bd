#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace hopp::test {

// The owner's thread as the window's event loop is: what workers post waits here until the test
// runs it.
class OwnerQueue {
 public:
  using Post = std::function<void(std::function<void()>)>;
  Post Poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      changed_.notify_all();
    };
  }
  // Waits until `count` tasks were posted since the last RunAll.
  bool WaitQueued(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return tasks_.size() >= count; });
  }
  // Waits for the first task posted and takes it out without running it; empty when none came.
  std::function<void()> TakeNext() {
    if (!WaitQueued(1)) return {};
    std::lock_guard lock(mutex_);
    std::function<void()> task = std::move(tasks_.front());
    tasks_.erase(tasks_.begin());
    return task;
  }
  // Runs what was posted, in order; returns how many tasks ran.
  size_t RunAll() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (const auto& task : tasks) task();
    return tasks.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace hopp::test
