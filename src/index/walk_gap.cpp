/*
 * Compares the index with the disk and queues what differs as checks in a ChangeBatch, leaving the
 * index itself untouched. AddChangesSinceWalk first stats the watched folders on the pool to pick
 * suspects, then collects the indexed names of those alone and compares them with a fresh listing.
 * ChildrenChangedSince works one level finer, holding each child of one folder against the record
 * kept of it. Both only read the disk.
 */
#include "index/walk_gap.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "base/unique_fd.h"
#include "base/worker_pool.h"
#include "index/change_batch.h"
#include "index/entry.h"
#include "index/file_index.h"
#include "index/folder_walk.h"
#include "index/scan_targets.h"

namespace hopp {
namespace {

bool MayHaveChanged(const FileIndex& index, uint32_t row, const std::string& path,
                    int64_t racyFrom) {
  const DirectoryTable& dirs = index.Directories();
  if (dirs.IsTarget(row)) return true;  // a target's own time is not indexed
  const int64_t indexed = index.Time(dirs.Entry(row));
  // A change within the same clock tick can leave the folder's time equal, so a time at or after
  // racyFrom proves nothing and the stat is skipped.
  if (indexed >= racyFrom) return true;
  struct stat st {};
  // As the walk saw it: the name itself, not what a link leads to.
  if (lstat(std::string(WithoutTrailingSlash(path)).c_str(), &st) != 0) return false;
  // Any difference counts, not only a later time, since a folder's time can be set back. Both
  // sides are nanoseconds: 2 s and 5 ns give 2'000'000'005.
  return int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec != indexed;
}

// The watched rows that may have changed since the walk; a stat each, spread over the pool.
std::vector<uint32_t> SuspectRows(const FileIndex& index, const std::vector<std::string>& paths,
                                  const std::vector<int32_t>& watchOfRow, int64_t racyFrom,
                                  WorkerPool& pool) {
  const auto rows = static_cast<uint32_t>(watchOfRow.size());
  // Bytes, not vector<bool>: its packed bits would make neighbouring rows written by two threads a
  // data race.
  std::vector<uint8_t> suspect(rows);
  const unsigned parts = rows < 4096 ? 1 : pool.size();
  pool.Run(parts, [&](unsigned part) {
    // The product is taken in 64 bits because rows * part can exceed 32. Parts meet without gap or
    // overlap: 10000 rows in 3 parts split at 3333 and 6666.
    for (uint32_t row = rows * uint64_t{part} / parts; row < rows * uint64_t{part + 1} / parts;
         ++row)
      suspect[row] = watchOfRow[row] >= 0 && MayHaveChanged(index, row, paths[row], racyFrom);
  });
  std::vector<uint32_t> suspects;
  for (uint32_t row = 0; row < rows; ++row)
    if (suspect[row]) suspects.push_back(row);
  return suspects;
}

// The indexed names of those rows only, from one pass over the entries: a table of every
// folder's children would cost the memory of a second index at each rebuild.
std::vector<std::vector<std::string>> IndexedNames(const FileIndex& index,
                                                   const std::vector<uint32_t>& rows) {
  // Maps a row to its place in `rows`, -1 for rows not asked for: with rows {2, 7}, row 7 has slot
  // 1.
  std::vector<int32_t> slotOfRow(index.Directories().size(), -1);
  for (size_t k = 0; k < rows.size(); ++k) slotOfRow[rows[k]] = static_cast<int32_t>(k);
  std::vector<std::vector<std::string>> names(rows.size());
  for (uint32_t e = 0; e < index.size(); ++e)
    if (const int32_t slot = slotOfRow[index[e].DirIndex]; slot >= 0)
      names[static_cast<size_t>(slot)].emplace_back(index.Name(e));
  return names;
}

}  // namespace

// Unsorted, without names that begin with a dot. A folder that cannot be opened gives the same
// empty list as an empty one.
std::vector<std::string> NamesOnDisk(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* d = readdir(dir))
    if (d->d_name[0] != '.') names.emplace_back(d->d_name);
  closedir(dir);
  return names;
}

// records[i] must describe names[i]; a child that can no longer be looked up is left out of the
// result.
std::vector<std::string> ChildrenChangedSince(const std::string& folder,
                                              const std::vector<std::string>& names,
                                              const std::vector<ListedChild>& records) {
  std::vector<std::string> changed;
  const UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return changed;  // gone: its parent's watch tells
  for (size_t i = 0; i < names.size() && i < records.size(); ++i) {
    struct stat st {};
    if (fstatat(dir.Get(), names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const ListedChild& was = records[i];
    const int64_t time = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    bool same = time == was.time && bool(S_ISLNK(st.st_mode)) == bool(was.link);
    // The size is clamped before comparing, so growth beyond kMaxEntrySize shows only through the
    // time. Read-only means the owner's write bit is off: mode 0444 matches a set readOnly, 0644 a
    // clear one.
    if (same && S_ISREG(st.st_mode))
      same = !was.folder && !was.link &&
             was.size == static_cast<uint64_t>(std::clamp<int64_t>(st.st_size, 0, kMaxEntrySize)) &&
             bool(was.readOnly) == !(st.st_mode & S_IWUSR);
    else if (same && S_ISDIR(st.st_mode))
      same = was.folder && !was.link;
    if (!same) changed.push_back(names[i]);
  }
  return changed;
}

void AddChangesSinceWalk(const FileIndex& index, const std::vector<std::string>& paths,
                         const std::vector<int32_t>& watchOfRow, int64_t racyFrom, WorkerPool& pool,
                         ChangeBatch& into) {
  const std::vector<uint32_t> suspects = SuspectRows(index, paths, watchOfRow, racyFrom, pool);
  // Spares the pass over every entry when no folder is suspect.
  if (suspects.empty()) return;
  std::vector<std::vector<std::string>> listed = IndexedNames(index, suspects);
  const DirectoryTable& dirs = index.Directories();
  for (size_t k = 0; k < suspects.size(); ++k) {
    const uint32_t row = suspects[k];
    std::vector<std::string> now = NamesOnDisk(paths[row]);
    std::sort(now.begin(), now.end());
    std::sort(listed[k].begin(), listed[k].end());
    std::vector<std::string> differ;
    // Needs both lists sorted. It keeps names found on one side only: {a, c} on disk against {a,
    // b} indexed gives b, removed, and c, new.
    std::set_symmetric_difference(now.begin(), now.end(), listed[k].begin(), listed[k].end(),
                                  std::back_inserter(differ));
    for (const auto& name : differ) into.Add(paths[row], name, ChangeBatch::Check::Fresh);
    // The folder's own time moved with its names.
    if (!dirs.IsTarget(row))
      into.Add(paths[index.ParentRow(row)], index.Name(dirs.Entry(row)), ChangeBatch::Check::Stat);
  }
}

}  // namespace hopp
