/*
 * Reads the bookmark file on a worker thread and hands the result to the object's own thread.
 * Refresh starts a job, Read parses the file or reuses the last result, and a queued call brings
 * the snapshot to TakeIn, which emits changed() if it differs. The reading flags and the published
 * snapshot belong to the object's thread, the cached reading to the worker, so neither needs a
 * lock.
 */
#include "tray/recent_source_qt.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

#include "base/errors.h"
#include "base/file_io.h"
#include "shell/recent_docs_qt.h"
#include "shell/recent_privacy_qt.h"
#include "shell/xbel_qt.h"

namespace hopp {

RecentSnapshot ReadRecentSnapshot(const std::string& file) {
  RecentSnapshot snapshot;
  if (file.empty()) return snapshot;
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileIfExists(file, kMaxBookmarkFileBytes);
  } catch (const UserError& e) {
    snapshot.problem = e.what();
    return snapshot;
  }
  // A missing or blank file is an empty history, not a problem to report in the menu.
  if (!bytes || QByteArray::fromStdString(*bytes).trimmed().isEmpty()) return snapshot;
  QString error;
  const std::vector<RecentBookmark> bookmarks =
      LocalBookmarks(QByteArray::fromStdString(*bytes), &error);
  if (!error.isEmpty()) {
    // Half a file would show an arbitrary selection as the most recent: show none.
    snapshot.problem = "The recent documents file is damaged (" + error.toStdString() + ").";
    return snapshot;
  }
  for (const RecentBookmark& bookmark : bookmarks) {
    if (bookmark.isPrivate) continue;
    struct stat st {};
    const bool folder = stat(bookmark.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    snapshot.entries.push_back({bookmark.path, bookmark.time, folder});
  }
  return snapshot;
}

RecentSource::RecentSource(std::string file, QObject* parent)
    : QObject(parent), file_(std::move(file)) {
  // One thread keeps readings from overlapping, on which the unlocked cache in Read depends.
  pool_.setMaxThreadCount(1);
}

RecentSource::~RecentSource() {
  // A running job still uses this object's members, so they must outlive it.
  pool_.waitForDone();
}

void RecentSource::Refresh() {
  if (reading_) {
    // However many calls come during a reading, they lead to one further reading.
    again_ = true;
    return;
  }
  reading_ = true;
  pool_.start([this, file = file_] {
    RecentSnapshot snapshot;
    // When recent files are not to be remembered, the snapshot stays empty and the file is not
    // opened.
    if (RememberRecentFiles())
      snapshot = Read(file.empty() ? XbelRecentDocuments().FilePath() : file);
    QMetaObject::invokeMethod(
        this, [this, snapshot = std::move(snapshot)]() mutable { TakeIn(std::move(snapshot)); },
        Qt::QueuedConnection);
  });
}

RecentSnapshot RecentSource::Read(const std::string& file) {
  struct stat st {};
  std::optional<FileIdentity> identity;
  // Taken before the file is read: a change made during the reading then differs from the stored
  // identity, and the next call reads again.
  if (!file.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    identity = FileIdentity{st.st_dev, st.st_ino, st.st_size,
                            int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
  if (identity && identity == lastIdentity_) return lastRead_;
  lastRead_ = ReadRecentSnapshot(file);
  lastIdentity_ = identity;
  return lastRead_;
}

void RecentSource::TakeIn(RecentSnapshot snapshot) {
  // Cleared first, or the Refresh below would merely set again_ and start nothing.
  reading_ = false;
  if (!(snapshot == snapshot_)) {
    snapshot_ = std::move(snapshot);
    emit changed();
  }
  if (again_) {
    again_ = false;
    Refresh();
  }
}

bool RecentSource::WaitForRefresh(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  // TakeIn arrives through the event queue, so a plain blocking wait would never see reading_
  // cleared.
  while (reading_ && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return !reading_;
}

}  // namespace hopp
