#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell_services.h"

namespace hopp {

// Records recent documents on a thread of its own, so that reading and rewriting a large or slow
// bookmark file never holds up the caller (the window's thread on every open). Paths given while
// a write runs go into the next one, in order. A failure is handed to `report` (on the recorder's
// thread) once: the same failure again is not repeated until a write has succeeded. Whatever is
// pending when the recorder is destroyed is still written.
class RecentDocumentsRecorder : public RecentDocuments {
 public:
  using Report = std::function<void(const std::string& message)>;
  RecentDocumentsRecorder(std::unique_ptr<RecentDocuments> target, Report report);
  ~RecentDocumentsRecorder() override;
  RecentDocumentsRecorder(const RecentDocumentsRecorder&) = delete;
  RecentDocumentsRecorder& operator=(const RecentDocumentsRecorder&) = delete;

  // Never throw and never wait for the file.
  void AddToRecentDocs(const std::string& path) override;
  void AddManyToRecentDocs(const std::vector<std::string>& paths) override;

  // Waits until everything given so far is written (or has failed).
  void Flush();

 private:
  void Run();
  void Write(const std::vector<std::string>& paths);

  std::unique_ptr<RecentDocuments> target_;
  Report report_;
  std::string lastReported_;  // recorder's thread only
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> pending_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: started once everything above exists
};

}  // namespace hopp
