#pragma once
#include <sys/types.h>

#include <QObject>
#include <QThreadPool>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tray/recent_entries.h"

namespace hopp {

// What the recent submenus are built from: the entries of the bookmark file, or why it could not
// be read.
struct RecentSnapshot {
  std::vector<RecentEntry> entries;
  std::string problem;  // one line for the menu; empty when the file was read (or is missing)
  bool operator==(const RecentSnapshot&) const = default;
};

// Reads the bookmark file at `file`: every bookmark of a local path that its application did not
// mark private, told folder or not on disk. A damaged, refused or oversized file gives no entries
// and the reason; a missing one gives none. Nothing is written. Slow for large files: off the
// window's thread.
RecentSnapshot ReadRecentSnapshot(const std::string& file);

// The recent entries, read on a worker so that opening the tray menu never waits for the file or
// the desktop's privacy switch. Snapshot() is what the last reading found; Refresh() starts a new
// reading and emits changed() on the window's thread when it found something else.
class RecentSource : public QObject {
  Q_OBJECT

 public:
  // `file` empty: the desktop's shared file, located anew at each reading.
  explicit RecentSource(std::string file = {}, QObject* parent = nullptr);
  ~RecentSource() override;

  const RecentSnapshot& Snapshot() const { return snapshot_; }
  void Refresh();
  // Waits until the reading under way (if any) has been taken in, for tests.
  bool WaitForRefresh(int timeoutMs);

 signals:
  void changed();

 private:
  void TakeIn(RecentSnapshot snapshot);
  RecentSnapshot Read(const std::string& file);

  // The file's identity (device, inode, size, modification time) at the last reading, and what
  // it gave: an unchanged file is not parsed again. The worker's alone (one thread).
  using FileIdentity = std::tuple<dev_t, ino_t, off_t, int64_t>;
  std::optional<FileIdentity> lastIdentity_;
  RecentSnapshot lastRead_;

  std::string file_;
  RecentSnapshot snapshot_;
  bool reading_ = false;
  bool again_ = false;  // a Refresh came during a reading
  QThreadPool pool_;
};

}  // namespace hopp
