/*
 * Checks that a recorder passes paths on to a RecentDocuments in order without making its caller
 * wait. LoggedDocuments stands in for the real file: it logs each batch, can hold back the first
 * write and can fail on demand. Recorder puts that log, the list of reported errors and the object
 * under test together. The tests then steer the timing with a gate, with Flush and by destroying
 * the recorder.
 */
#include "shell/recent_docs_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "base/errors.h"

namespace hopp {
namespace {

using testing::ElementsAre;
using Paths = std::vector<std::string>;

// What the bookmark file would see: each write; the first waits for `gate`, and a write fails
// while `failure` is set.
struct FileLog {
  std::promise<void> firstStarted;
  // A default-made future has valid() false, which means no gate: the first write then goes
  // straight through.
  std::shared_future<void> gate;
  std::vector<Paths> writes;
  std::string failure;
};

class LoggedDocuments : public RecentDocuments {
 public:
  explicit LoggedDocuments(FileLog& log) : log_(log) {}
  void AddToRecentDocs(const std::string& path) override { AddManyToRecentDocs({path}); }
  void AddManyToRecentDocs(const Paths& paths) override {
    // Only the first write finds the log empty, so firstStarted is set once; a second set_value
    // would throw.
    if (log_.writes.empty() && log_.gate.valid()) {
      log_.firstStarted.set_value();
      log_.gate.wait();
    }
    // Logged before the throw, so failed writes count too.
    log_.writes.push_back(paths);
    if (!log_.failure.empty()) throw UserError(log_.failure);
  }

 private:
  FileLog& log_;
};

// The recorder is declared last and so destroyed first: its last writes and reports still find
// `file` and `reports` alive.
struct Recorder {
  explicit Recorder(std::shared_future<void> gate = {}) {
    file.gate = std::move(gate);
    recorder = std::make_unique<RecentDocumentsRecorder>(
        std::make_unique<LoggedDocuments>(file),
        [this](const std::string& message) { reports.push_back(message); });
  }
  FileLog file;
  std::vector<std::string> reports;
  std::unique_ptr<RecentDocumentsRecorder> recorder;
};

TEST(RecentDocumentsRecorder, CallerNeverWaitsForTheFileAndOrderIsKept) {
  std::promise<void> gate;
  Recorder r(gate.get_future().share());
  r.recorder->AddToRecentDocs("/a");
  // Without this wait "/b" could join the batch of "/a", and the batches expected below would
  // depend on timing.
  r.file.firstStarted.get_future().wait();  // the write of "/a" runs and waits for the gate
  r.recorder->AddManyToRecentDocs({"/b", "/c"});
  r.recorder->AddToRecentDocs("/d");
  gate.set_value();
  r.recorder->Flush();
  // Two calls made during the blocked write arrive as one batch, in call order.
  EXPECT_THAT(r.file.writes, ElementsAre(Paths{"/a"}, Paths{"/b", "/c", "/d"}));
  EXPECT_TRUE(r.reports.empty());
}

TEST(RecentDocumentsRecorder, SameFailureIsReportedOnceUntilAWriteSucceeds) {
  Recorder r;
  r.file.failure = "The recent documents file is damaged";
  for (const char* path : {"/a", "/b", "/c"}) {
    r.recorder->AddToRecentDocs(path);
    // Flushing after each path makes each one a write of its own, and leaves no write running
    // while `failure`, which has no lock, is changed.
    r.recorder->Flush();
  }
  EXPECT_THAT(r.reports, ElementsAre("The recent documents file is damaged"));
  r.file.failure = "Cannot save: disk full";
  r.recorder->AddToRecentDocs("/d");
  r.recorder->Flush();
  r.file.failure.clear();
  r.recorder->AddToRecentDocs("/e");
  r.recorder->Flush();
  r.file.failure = "Cannot save: disk full";
  r.recorder->AddToRecentDocs("/f");
  r.recorder->Flush();
  // "/d" fails with a new text, "/e" succeeds, so the same text is reported again for "/f".
  EXPECT_THAT(r.reports, ElementsAre("The recent documents file is damaged",
                                     "Cannot save: disk full", "Cannot save: disk full"));
  EXPECT_EQ(r.file.writes.size(), 6u);
}

TEST(RecentDocumentsRecorder, PendingPathsAreWrittenBeforeItGoes) {
  std::promise<void> gate;
  Recorder r(gate.get_future().share());
  r.recorder->AddToRecentDocs("/a");
  r.recorder->AddToRecentDocs("/b");
  // Opened before the reset, because the destructor has to finish the pending writes and would
  // otherwise wait forever.
  gate.set_value();
  r.recorder.reset();
  // Nothing waited for the first write to start, so the log may hold {"/a"}, {"/b"} or {"/a",
  // "/b"}; only the joined order is fixed.
  Paths written;
  for (const Paths& batch : r.file.writes)
    written.insert(written.end(), batch.begin(), batch.end());
  EXPECT_THAT(written, ElementsAre("/a", "/b"));
}

}  // namespace
}  // namespace hopp
