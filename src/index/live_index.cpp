/*
 * Keeps an index current by watching its folders with inotify on a thread of its own. Run turns
 * events into a ChangeBatch, waits until it is due, has ApplyChanges build the next index, moves
 * the watches to the new rows and hands the index on. Other threads leave requests or read the
 * status under mutex_, while the base index, the batch and the watch tables are used by that
 * thread without a lock. Row numbers hold for one index and watch numbers for one inotify
 * descriptor, so the tables between them must change together with either.
 */
#include "index/live_index.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <unordered_set>

#include "base/errors.h"
#include "index/scan_targets.h"
#include "index/walk_gap.h"
#include "index/watch_limits.h"

namespace hopp {
namespace {

constexpr uint32_t kNoRow = UINT32_MAX;
// IN_ONLYDIR and IN_DONT_FOLLOW make the call fail if a file or a link has taken the folder's
// place. IN_EXCL_UNLINK silences files that were deleted but are still open.
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_CLOSE_WRITE | IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF |
                                IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kExcludedMask = kNameChanges | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD;
// Added to whatever watch the folder already has (the same folder gives the same watch).
constexpr uint32_t kPathMask = kNameChanges | IN_ATTRIB | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD;

// The root already ends with "/" and must not become "//", or it would not match the paths of the
// directory table.
std::string TargetKey(const std::string& target) {
  return target == "/" ? target : target + "/";
}

// Indexed times from here on may hide a change made in the same clock step after the walk read
// the folder. Without the walk's start, the last minute counts.
int64_t RacyFrom(const LiveRules& rules) {
  using namespace std::chrono;
  // A walk begun at 100 s after the epoch gives 99 s, returned as 99000000000 ns.
  const system_clock::time_point from =
      rules.walkStarted ? *rules.walkStarted - seconds(1) : system_clock::now() - minutes(1);
  return duration_cast<nanoseconds>(from.time_since_epoch()).count();
}

// A path equal to a target is not below that one, but may still be below another.
bool IsBelowAny(const std::string& path, const std::vector<std::string>& targets) {
  return std::any_of(targets.begin(), targets.end(), [&](const std::string& target) {
    return path != target && IsSameOrBelow(path, target);
  });
}

std::vector<std::string> LinksOnDisk(const std::string& folder) {
  std::vector<std::string> links;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return links;
  while (const dirent* d = readdir(dir)) {
    // Some file systems do not tell the type and report DT_UNKNOWN, so lstat has to decide for
    // those. Names with a leading dot are passed over, "." and ".." among them.
    if (d->d_name[0] == '.' || (d->d_type != DT_LNK && d->d_type != DT_UNKNOWN)) continue;
    std::string path = folder + d->d_name;
    struct stat st {};
    if (d->d_type == DT_LNK || (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
      links.push_back(std::move(path));
  }
  closedir(dir);
  return links;
}

// "/a/b" becomes the folder "/a/" and the name "b"; the folder keeps its slash, as the batch's
// folders do.
void AddRecheck(ChangeBatch& batch, const std::string& path) {
  const size_t slash = path.rfind('/');
  batch.Add(std::string_view(path).substr(0, slash + 1), std::string_view(path).substr(slash + 1),
            ChangeBatch::Check::Fresh);
}

}  // namespace

LiveIndex::LiveIndex(KindTable& kinds, Options options, Post post, Updated updated,
                     StatusChanged statusChanged)
    : kinds_(kinds),
      options_(options),
      post_(std::move(post)),
      updated_(std::move(updated)),
      statusChanged_(std::move(statusChanged)),
      wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      links_([this](const std::string& folder) { return AddPathWatch(folder); },
             [this](int wd) { ReleasePathWatch(wd); }),
      targets_([this](const std::string& folder) { return AddPathWatch(folder); },
               [this](int wd) { ReleasePathWatch(wd); }) {
  if (!wake_) throw UserError("Cannot watch folders for changes: no event descriptor is left.");
  // Started last, when every member the thread uses is in place and nothing after it can throw.
  thread_ = std::thread([this] { Run(); });
}

LiveIndex::~LiveIndex() {
  // Set before the wake: the other way round, the thread could wake, find it unset and go back to
  // sleep.
  stop_ = true;
  Wake();
  thread_.join();
}

// The event descriptor keeps a count, so a wake sent before the thread polls is not lost and
// several merge into one. A write can only be refused for a full count, and then the thread wakes
// anyway.
void LiveIndex::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_.Get(), &one, sizeof one);
}

void LiveIndex::RebuildStarted() {
  std::lock_guard lock(mutex_);
  rebuildStarted_ = true;
  Wake();
}

void LiveIndex::SetBase(std::shared_ptr<const FileIndex> index, LiveRules rules,
                        uint64_t generation) {
  std::lock_guard lock(mutex_);
  // A command the thread has not yet taken is replaced, so only the latest base gets installed.
  command_ = Command{std::move(index), std::move(rules), generation};
  Wake();
}

// Each caller waits for its own ticket: if four were given out, it takes 5 and waits until
// syncDone_ reaches 5. One round may answer several callers. Calling this on the watching thread,
// for instance directly inside updated_, would wait forever.
void LiveIndex::Sync() {
  std::unique_lock lock(mutex_);
  const uint64_t ticket = ++syncRequested_;
  Wake();
  synced_.wait(lock, [&] { return syncDone_ >= ticket; });
}

void LiveIndex::Retire(std::shared_ptr<const FileIndex> index) {
  std::lock_guard lock(mutex_);
  retired_.push_back(std::move(index));
  Wake();
}

WatchStatus LiveIndex::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

// -1 lets poll wait without a limit. Changed names are due once it has been quiet, but never later
// than maxDelayMs after the first event: with 200 and 2000 ms and events at 0 and 1900 ms, that is
// 2000, not 2100. Other changes wait at least three times as long as the last batch took, so a
// file written all the time cannot keep the thread busy: after 500 ms of work, at least 1500 ms.
int LiveIndex::PollTimeout() const {
  if (batch_.empty()) return -1;
  using namespace std::chrono;
  const auto due = batch_.ChangesNames()
                       ? std::min(lastEvent_ + milliseconds(options_.quietMs),
                                  firstEvent_ + milliseconds(options_.maxDelayMs))
                       : firstEvent_ + std::max(milliseconds(options_.statDelayMs), 3 * lastApply_);
  const auto left = duration_cast<microseconds>(due - steady_clock::now()).count();
  // Rounded up, so 400 microseconds give 1 ms. Rounded down they would give 0, which Run takes to
  // mean that the batch is due.
  return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

void LiveIndex::Run() {
  pool_ = std::make_unique<WorkerPool>(options_.threads);
  uint64_t synced = 0;
  while (!stop_) {
    // Until the first base is installed there is no inotify descriptor, and only the wake
    // descriptor is polled.
    pollfd fds[2] = {{wake_.Get(), POLLIN, 0}, {inotify_.Get(), POLLIN, 0}};
    poll(fds, inotify_ ? 2 : 1, PollTimeout());
    uint64_t wakes = 0;
    // Resets the count, or poll would return at once from then on. The descriptor does not block,
    // so this returns even if an inotify event or the timeout ended the wait.
    [[maybe_unused]] const ssize_t got = read(wake_.Get(), &wakes, sizeof wakes);
    std::optional<Command> command;
    bool rebuildStarted = false;
    uint64_t syncTicket = 0;
    std::vector<std::shared_ptr<const FileIndex>> retired;
    {
      std::lock_guard lock(mutex_);
      retired.swap(retired_);
      command.swap(command_);
      rebuildStarted = std::exchange(rebuildStarted_, false);
      syncTicket = syncRequested_;
    }
    // Letting go of the last reference frees a whole index, so it happens here, outside the lock
    // and away from the caller of Retire.
    retired.clear();
    if (stop_) break;
    try {
      // Comes before any batch of this round is applied, so that the batch is recorded too. A
      // rebuild started anew discards what was recorded for the one before.
      if (rebuildStarted) {
        recording_ = true;
        sinceRebuild_ = {};
      }
      // Pending events are read before a new base goes in, since their watches refer to rows of
      // the present one.
      if (inotify_) ReadEvents(inotify_.Get(), batch_);
      if (command) Install(std::move(*command));
      if (!batch_.empty() && PollTimeout() == 0) ApplyPending();
      // Until nothing more turns up: a folder a batch entered is listed again once watched.
      if (syncTicket > synced) {
        do {
          if (inotify_) ReadEvents(inotify_.Get(), batch_);
          ApplyPending();
        } while (!batch_.empty() && !stop_);
      }
    } catch (const std::exception&) {
      // A batch that cannot be applied (the index is full) is dropped; the reload still runs.
      batch_ = {};
    }
    // Answered even if applying threw, or the caller of Sync would wait forever.
    if (syncTicket > synced) {
      synced = syncTicket;
      std::lock_guard lock(mutex_);
      syncDone_ = syncTicket;
      synced_.notify_all();
    }
  }
  // Lets go of callers still waiting in Sync when the thread ends.
  std::lock_guard lock(mutex_);
  syncDone_ = syncRequested_;
  synced_.notify_all();
}

// Drains the descriptor, which does not block, until nothing is left. It is a parameter because
// Install also reads the old descriptor after the new one has taken its place.
void LiveIndex::ReadEvents(int fd, ChangeBatch& into) {
  // A read returns whole events only, and the kernel lays them out for this alignment.
  alignas(struct inotify_event) static thread_local char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    // The batch may stay empty if the events lead to nothing; the next read then sets the time
    // again.
    if (into.empty()) firstEvent_ = now;
    lastEvent_ = now;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      Translate(*event, into);
      // `len` counts the name with its padding: a 16-byte header and a `len` of 16 put the next
      // event 32 bytes further on.
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
}

void LiveIndex::Translate(const struct inotify_event& event, ChangeBatch& into) {
  if (!base_) return;
  // Events were lost and nothing tells which, so every target is walked again. This event belongs
  // to no watch, hence the check before its number is used.
  if (event.mask & IN_Q_OVERFLOW) {
    ++ownStatus_.overflows;
    for (size_t t = 0; t < rules_.targets.size(); ++t) into.RewalkTarget(t);
    return;
  }
  // One folder has one watch, which may serve a row, a followed link and a target at once. So
  // these two checks do not return, and the event goes on to the rows below.
  if (event.len > 0 && event.name[0] != '\0') {
    if (event.mask & (kNameChanges | IN_ATTRIB))
      for (const std::string& link : links_.Touched(event.wd, event.name)) AddRecheck(into, link);
    if (event.mask & kNameChanges)
      for (const std::string& target : targets_.Touched(event.wd, event.name))
        for (size_t t = 0; t < rules_.targets.size(); ++t)
          if (rules_.targets[t] == target) into.RewalkTarget(t);
  }
  if (const auto excluded = excludedOfWatch_.find(event.wd); excluded != excludedOfWatch_.end()) {
    if (event.mask & IN_IGNORED) {
      excludedOfWatch_.erase(excluded);
    } else if (event.mask & kNameChanges) {
      // Names changing inside an excluded folder move its own time, so the folder itself is looked
      // at again in its parent: "/a/x" gives "/a/" and "x".
      const std::string& path = excluded->second;
      const size_t slash = path.rfind('/');
      into.Add(path.substr(0, slash + 1), path.substr(slash + 1), ChangeBatch::Check::Stat);
    }
    return;
  }
  if (event.wd < 0 || static_cast<size_t>(event.wd) >= rowOfWatch_.size()) return;
  const uint32_t row = rowOfWatch_[static_cast<size_t>(event.wd)];
  if (row == kNoRow) return;
  // The kernel has ended this watch, because the folder is gone or the watch was removed, and no
  // further event comes from it.
  if (event.mask & IN_IGNORED) {
    ForgetWatch(event.wd);
    return;
  }
  const DirectoryTable& dirs = base_->Directories();
  if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
    // A folder below a target is seen leaving by its parent's watch; a target has none.
    if (const auto target = TargetOfRow(row)) into.RewalkTarget(*target);
    return;
  }
  if (event.len == 0 || event.name[0] == '\0') {
    // A folder's own attributes or time: its parent's watch is not always told.
    if ((event.mask & (IN_ATTRIB | IN_MODIFY)) && !dirs.IsTarget(row))
      into.Add(PathOfRow(base_->ParentRow(row)), base_->Name(dirs.Entry(row)),
               ChangeBatch::Check::Stat);
    return;
  }
  // A name that came or went may stand for another folder now, so its old tree is not kept. A
  // write or a changed attribute leaves the tree as it was.
  const bool nameChanged = (event.mask & kNameChanges) != 0;
  into.Add(PathOfRow(row), event.name,
           nameChanged ? ChangeBatch::Check::Fresh : ChangeBatch::Check::Stat);
  // Only moves carry a cookie, and only folders have a tree worth taking along.
  if ((event.mask & IN_ISDIR) && event.cookie != 0) NoteMove(event, PathOfRow(row), into);
  // The folder's own time moves with its names, and no event says so.
  if (nameChanged && !dirs.IsTarget(row))
    into.Add(PathOfRow(base_->ParentRow(row)), base_->Name(dirs.Entry(row)),
             ChangeBatch::Check::Stat);
}

// A folder renamed within the watches raises MOVED_FROM then MOVED_TO with one cookie.
void LiveIndex::NoteMove(const struct inotify_event& event, const std::string& folder,
                         ChangeBatch& into) {
  if (event.mask & IN_MOVED_FROM) {
    movedFrom_.insert_or_assign(event.cookie, std::pair(folder, std::string(event.name)));
  } else if (event.mask & IN_MOVED_TO) {
    const auto from = movedFrom_.find(event.cookie);
    if (from == movedFrom_.end()) return;  // from outside the watches: walked
    into.AddMove({from->second.first, from->second.second, folder, event.name});
    movedFrom_.erase(from);
  }
}

// The cached paths hold for the rows of the present base, so whoever replaces base_ must clear
// them.
const std::string& LiveIndex::PathOfRow(uint32_t row) {
  auto it = rowPaths_.find(row);
  if (it == rowPaths_.end()) it = rowPaths_.emplace(row, base_->FolderPath(row)).first;
  return it->second;
}

std::optional<size_t> LiveIndex::TargetOfRow(uint32_t row) const {
  const DirectoryTable& dirs = base_->Directories();
  if (!dirs.IsTarget(row)) return std::nullopt;
  const std::string& path = dirs.Targets()[dirs.Entry(row)];
  for (size_t t = 0; t < rules_.targets.size(); ++t)
    if (TargetKey(rules_.targets[t]) == path) return t;
  return std::nullopt;
}

void LiveIndex::SetRowOfWatch(int wd, uint32_t row) {
  const auto at = static_cast<size_t>(wd);
  if (at >= rowOfWatch_.size()) rowOfWatch_.resize(at + 1, kNoRow);
  // Counts a watch once: pointing a known one at another row leaves the number as it is.
  if (rowOfWatch_[at] == kNoRow) ++ownStatus_.watched;
  rowOfWatch_[at] = row;
}

void LiveIndex::ForgetWatch(int wd) {
  const auto at = static_cast<size_t>(wd);
  // An unknown or already forgotten watch changes nothing, so the count is not lowered twice.
  if (at >= rowOfWatch_.size() || rowOfWatch_[at] == kNoRow) return;
  const uint32_t row = rowOfWatch_[at];
  // The row may have been given another watch since, which must stay.
  if (row < watchOfRow_.size() && watchOfRow_[row] == wd) watchOfRow_[row] = -1;
  rowOfWatch_[at] = kNoRow;
  --ownStatus_.watched;
}

// The limit from the options goes before the system's, and 0 means none. Once reached, no further
// folder is tried until Install starts a fresh status. A folder that has vanished also gives -1,
// but does not count as reaching the limit.
int LiveIndex::AddWatch(const std::string& path) {
  const size_t limit = options_.maxWatches ? options_.maxWatches : ownStatus_.limit;
  if (ownStatus_.limitReached || (limit && ownStatus_.watched >= limit)) {
    ownStatus_.limitReached = true;
    return -1;
  }
  const int wd = inotify_add_watch(inotify_.Get(), path.c_str(), kWatchMask);
  if (wd < 0 && errno == ENOSPC) ownStatus_.limitReached = true;
  return wd;
}

// The new watches are set while the old ones still record; then the old events are read, and only
// then does the base change. base_ and rules_ must stay the old ones until that last read, since
// Translate looks rows and targets up in them.
void LiveIndex::Install(Command command) {
  const FileIndex& index = *command.index;
  const DirectoryTable& dirs = index.Directories();
  UniqueFd old = std::move(inotify_);
  const size_t oldWatched = ownStatus_.watched;
  WatchStatus status;
  status.folders = dirs.size();
  status.limit = SystemWatchLimit();
  status.overflows = ownStatus_.overflows;
  status.silentMounts = OwnSilentMounts(command.rules.targets);
  // Both sets of watches count against the user's limit while they overlap.
  if (old && status.limit && oldWatched + dirs.size() > status.limit) {
    ReadEvents(old.Get(), batch_);
    old.Reset();
  }
  inotify_ = UniqueFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ownStatus_ = status;
  othersRead_ = false;
  std::vector<int32_t> watchOfRow(dirs.size(), -1);
  // Watch numbers start over with each descriptor, so 5 may mean another folder in the new one.
  // The old table is set aside for the last read of the old events.
  std::vector<uint32_t> oldRowOfWatch = std::exchange(rowOfWatch_, {});
  if (inotify_) {
    // Relies on a parent's row coming before the rows of its children, whose paths are built from
    // it.
    std::vector<std::string> paths(dirs.size());
    for (uint32_t r = 0; r < dirs.size(); ++r) {
      paths[r] = dirs.IsTarget(r)
                     ? dirs.Targets()[dirs.Entry(r)]
                     : paths[index.ParentRow(r)] + std::string(index.Name(dirs.Entry(r))) + "/";
      const int wd = AddWatch(paths[r]);
      if (wd < 0) continue;
      watchOfRow[r] = wd;
      SetRowOfWatch(wd, r);
    }
    // Run after the watches are set: later changes raise events, so only those between the walk
    // and the watches must be searched for.
    AddChangesSinceWalk(index, paths, watchOfRow, RacyFrom(command.rules), *pool_, batch_);
  }
  // What the old watches saw until now is read against the old index, then they go.
  if (old) {
    // Puts the old table back while the old events are translated. An ended old watch would lower
    // the count, which by now is that of the new watches, so the status is restored afterwards.
    std::vector<uint32_t> newRowOfWatch = std::exchange(rowOfWatch_, std::move(oldRowOfWatch));
    const WatchStatus kept = ownStatus_;
    ReadEvents(old.Get(), batch_);
    ownStatus_ = kept;
    rowOfWatch_ = std::move(newRowOfWatch);
    old.Reset();
  }
  links_.Clear();  // their watches were the old descriptor's
  targets_.Clear();
  watchOfRow_ = std::move(watchOfRow);
  base_ = std::move(command.index);
  rules_ = std::move(command.rules);
  // Lets the destructor break off a walk that is under way.
  rules_.walk.cancel = &stop_;
  generation_ = command.generation;
  rowPaths_.clear();
  excludedOfWatch_.clear();
  WatchExclusions();
  for (size_t t = 0; t < rules_.targets.size(); ++t) FollowTarget(t);
  FollowLinksIn(std::vector<bool>(base_->Directories().size(), true));
  if (recording_) {
    // Changes applied to the old index since the rebuild began may have been missed by its walk,
    // so they are looked at again on the new one.
    batch_.Merge(sinceRebuild_);
    sinceRebuild_ = {};
    recording_ = false;
  }
  PublishStatus();
  if (!batch_.empty()) ApplyPending();
}

void LiveIndex::ApplyPending() {
  if (batch_.empty()) return;
  // Emptied first, so that rechecks found while this batch is being applied gather for the next
  // one.
  ChangeBatch batch = std::exchange(batch_, {});
  movedFrom_.clear();  // a lone MOVED_FROM: the folder left, and its recheck finds it gone
  if (!base_) return;
  // Recorded before the work, so a batch that fails on this index still reaches the rebuilt one.
  if (recording_) sinceRebuild_.Merge(batch);
  FollowBatch(batch);
  const auto start = std::chrono::steady_clock::now();
  AppliedBatch applied = ApplyChanges(*base_, batch, rules_, kinds_, *pool_);
  lastApply_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  // The walk may have been broken off, so its index is not handed on.
  if (stop_) return;
  rowPaths_.clear();
  Rewatch(applied);
  base_ = applied.index;
  if (!applied.entered.empty()) {
    // These are rows of the new index, and FollowLinksIn reads base_, so both wait until it is
    // replaced.
    std::vector<bool> entered(base_->Directories().size(), false);
    for (const EnteredFolder& folder : applied.entered) entered[folder.row] = true;
    FollowLinksIn(entered);
  }
  WatchExclusions();
  updated_(applied.index, generation_);
  PublishStatus();
}

// Carries the watches over to the new row numbers: if old row 7 with watch 12 becomes row 5, then
// watchOfRow[5] is 12 and rowOfWatch_[12] is 5.
void LiveIndex::Rewatch(const AppliedBatch& applied) {
  std::vector<int32_t> watchOfRow(applied.index->Directories().size(), -1);
  std::vector<int> dropped;
  for (size_t r = 0; r < watchOfRow_.size(); ++r) {
    const int wd = watchOfRow_[r];
    if (wd < 0) continue;
    const int32_t now = applied.rowOfOldRow[r];
    if (now >= 0) {
      watchOfRow[static_cast<size_t>(now)] = wd;
      rowOfWatch_[static_cast<size_t>(wd)] = static_cast<uint32_t>(now);
    } else {
      dropped.push_back(wd);
      rowOfWatch_[static_cast<size_t>(wd)] = kNoRow;
      --ownStatus_.watched;
    }
  }
  watchOfRow_ = std::move(watchOfRow);
  // A folder moved within the targets keeps its watch: adding it again hands the same one back.
  for (const EnteredFolder& folder : applied.entered) {
    const int wd = AddWatch(folder.path);
    if (wd < 0) continue;
    watchOfRow_[folder.row] = wd;
    SetRowOfWatch(wd, folder.row);
    WatchNewFolder(folder);
  }
  // Removed only at the end, when it is known that no entered folder got the same watch back and
  // that no link or target uses it.
  for (int wd : dropped)
    if (rowOfWatch_[static_cast<size_t>(wd)] == kNoRow && !links_.Uses(wd) && !targets_.Uses(wd))
      inotify_rm_watch(inotify_.Get(), wd);
}

// Whatever changed in the folder between its listing and its watch raised no event: compare.
void LiveIndex::WatchNewFolder(const EnteredFolder& folder) {
  std::vector<std::string> now = NamesOnDisk(folder.path);
  // A copy is sorted, because `folder.names` must keep its order to match `folder.records` below.
  std::vector<std::string> listed = folder.names;
  std::sort(now.begin(), now.end());
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> differ;
  // Gives the names found on one side only: listed a and b against b and c now gives a, which is
  // gone, and c, which is new.
  std::set_symmetric_difference(now.begin(), now.end(), listed.begin(), listed.end(),
                                std::back_inserter(differ));
  // A child touched, written or made read-only meanwhile kept its name.
  const std::vector<std::string> changed =
      ChildrenChangedSince(folder.path, folder.names, folder.records);
  // PollTimeout reckons from these times, and no event has set them for a batch that starts here.
  if ((!differ.empty() || !changed.empty()) && batch_.empty())
    firstEvent_ = lastEvent_ = std::chrono::steady_clock::now();
  for (const auto& name : differ) batch_.Add(folder.path, name, ChangeBatch::Check::Fresh);
  for (const auto& name : changed) batch_.Add(folder.path, name, ChangeBatch::Check::Stat);
}

// A handful of folders: each is asked again after every batch, since one may have been made,
// moved or replaced meanwhile (a new folder gives a new watch, the same folder the same one).
void LiveIndex::WatchExclusions() {
  if (!inotify_) return;
  for (const std::string& path : rules_.excluded) {
    if (path == "/" || !IsBelowAny(path, rules_.targets)) continue;
    // Goes past AddWatch, so these watches are not counted as watched folders. A path that does
    // not exist fails here and is tried again after the next batch.
    const int wd = inotify_add_watch(inotify_.Get(), path.c_str(), kExcludedMask);
    if (wd >= 0) excludedOfWatch_[wd] = path;
  }
}

void LiveIndex::PublishStatus() {
  // Folders made or removed since the rebuild count, and each wants a watch.
  if (base_) ownStatus_.folders = base_->Directories().size();
  // Read once per rebuild, when the notice comes to need it: it looks into every process.
  if (ownStatus_.limitReached && !othersRead_) {
    ownStatus_.others = OwnUsersOtherWatches();
    othersRead_ = true;
  }
  // An estimate: each map entry is taken as its pair and two pointers.
  ownStatus_.bookkeepingBytes =
      watchOfRow_.capacity() * sizeof(int32_t) + rowOfWatch_.capacity() * sizeof(uint32_t) +
      excludedOfWatch_.size() * (sizeof(std::pair<int, std::string>) + 2 * sizeof(void*)) +
      excludedOfWatch_.bucket_count() * sizeof(void*);
  for (const auto& [wd, path] : excludedOfWatch_) ownStatus_.bookkeepingBytes += path.capacity();
  ownStatus_.bookkeepingBytes += links_.Bytes() + targets_.Bytes();
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    if (!(status_ == ownStatus_)) {
      status_ = ownStatus_;
      changed = true;
    }
  }
  if (changed && statusChanged_)
    post_([callback = statusChanged_, status = ownStatus_] { callback(status); });
}

}  // namespace hopp

namespace hopp {

// Gives links_ and targets_ their watches. These are not counted as watched folders, but a full
// limit stops them too and is noted for the status.
int LiveIndex::AddPathWatch(const std::string& folder) {
  if (!inotify_ || ownStatus_.limitReached) return -1;
  const int wd = inotify_add_watch(inotify_.Get(), folder.c_str(), kPathMask);
  if (wd < 0 && errno == ENOSPC) ownStatus_.limitReached = true;
  return wd;
}

// The same folder has one watch for all its uses, so removing it while a row, an exclusion, a link
// or a target needs it would silence that one as well.
void LiveIndex::ReleasePathWatch(int wd) {
  const bool folderOfIndex = wd >= 0 && static_cast<size_t>(wd) < rowOfWatch_.size() &&
                             rowOfWatch_[static_cast<size_t>(wd)] != kNoRow;
  if (folderOfIndex || excludedOfWatch_.contains(wd) || links_.Uses(wd) || targets_.Uses(wd))
    return;
  inotify_rm_watch(inotify_.Get(), wd);
}

// Before the batch looks at the disk: a change after this is told by the new watches.
void LiveIndex::FollowBatch(const ChangeBatch& batch) {
  for (size_t t : batch.TargetsToRewalk()) {
    if (t >= rules_.targets.size()) continue;
    links_.ForgetBelow(TargetKey(rules_.targets[t]));
    FollowTarget(t);
  }
  for (const auto& [folder, names] : batch.FoldersChanged()) {
    for (const auto& [name, check] : names) {
      const std::string path = folder + name;
      // A folder walked anew finds its links again as it is entered.
      if (check == ChangeBatch::Check::Fresh) links_.ForgetBelow(path + "/");
      struct stat st {};
      // A path that is missing or is no link any more is forgotten.
      if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        links_.Follow(path);
      else
        links_.Forget(path);
    }
  }
}

// The links in `rows` (folders just walked), compared with what the index recorded: their
// targets may have changed between the walk and their watches.
void LiveIndex::FollowLinksIn(const std::vector<bool>& rows) {
  // `rows` has one flag for each directory row of the present base.
  const FileIndex& index = *base_;
  std::unordered_map<std::string, bool> recorded;  // path: a link to a folder
  for (uint32_t i = 0; i < index.size(); ++i)
    if (index[i].link && rows[index[i].DirIndex])
      recorded.emplace(index.FullPath(i), index[i].folder);
  // Only links to folders are recorded then, yet any other may come to lead to one.
  if (rules_.walk.onlyFolders)
    for (uint32_t r = 0; r < rows.size(); ++r)
      if (rows[r])
        for (std::string& link : LinksOnDisk(index.FolderPath(r)))
          recorded.emplace(std::move(link), false);
  // If a link was recorded as leading to a folder that has been deleted since, Follow answers
  // false, and the link is looked at again with the next batch.
  for (const auto& [path, folder] : recorded)
    if (links_.Follow(path) != folder) RecheckSoon(path);
}

void LiveIndex::FollowTarget(size_t target) {
  targets_.Follow(rules_.targets[target]);
}

void LiveIndex::RecheckSoon(const std::string& path) {
  if (batch_.empty()) firstEvent_ = lastEvent_ = std::chrono::steady_clock::now();
  AddRecheck(batch_, path);
}

}  // namespace hopp
