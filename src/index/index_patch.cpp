#include "index/index_patch.h"

#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/text_case.h"
#include "index/index_assembler_tree.h"
#include "index/scan_targets.h"

namespace hopp {
namespace {

constexpr uint32_t kGone = UINT32_MAX;
constexpr uint32_t kOld = UINT32_MAX;

// A name's slot in the search arena, as the assembler writes it.
void AppendSlot(std::string& arena, std::string_view name, std::string& scratch) {
  scratch.clear();
  AppendLowerCase(scratch, name);
  if (!FileIndex::LowersByAsciiAlone(name, scratch)) {
    arena.append(scratch);
    arena.push_back(FileIndex::kSpellingSeparator);
  }
  arena.append(name);
  arena.push_back('\0');
}

}  // namespace

RowChildren::RowChildren(const FileIndex& index) {
  const DirectoryTable& dirs = index.Directories();
  first.assign(dirs.size() + 1, 0);
  for (const AList& e : index.Entries()) ++first[e.DirIndex + 1];
  for (size_t r = 0; r < dirs.size(); ++r) first[r + 1] += first[r];
  entries.resize(index.size());
  std::vector<uint32_t> next(first.begin(), first.end() - 1);
  for (uint32_t i = 0; i < index.size(); ++i) entries[next[index[i].DirIndex]++] = i;
  rowOfEntry.assign(index.size(), -1);
  for (uint32_t r = 0; r < dirs.size(); ++r)
    if (!dirs.IsTarget(r)) rowOfEntry[dirs.Entry(r)] = static_cast<int32_t>(r);
}

// One folder being laid out: an old row whose listing (or one below it) changed, or a walked
// node. path_ holds the folder's path while its children are placed.
struct IndexPatch::Frame {
  uint32_t row = 0;
  size_t pathLength = 0;
  std::string_view ownName;  // empty for a target
  size_t target = 0;
  int64_t folderKind = -1;
  std::vector<PatchChild> children;  // of an old row
  size_t next = 0;
  bool carried = false;
  const WalkedTree* tree = nullptr;  // of a walked node
  uint32_t node = 0, nameHandle = 0, subFolder = 0;
};

IndexPatch::IndexPatch(const FileIndex& old, const RowChildren& children, KindTable& kinds,
                       WorkerPool& pool)
    : old_(old), children_(children), kinds_(kinds), pool_(pool) {
  const size_t rows = old.Directories().size();
  dirty_.assign(rows, false);
  changed_.assign(rows, false);
}

void IndexPatch::MarkChanged(uint32_t row) {
  const DirectoryTable& dirs = old_.Directories();
  changed_[row] = true;
  for (uint32_t r = row; !dirty_[r]; r = dirs.Parent(r)) {
    dirty_[r] = true;
    if (dirs.IsTarget(r)) break;
  }
}

void IndexPatch::CountOld() {
  const DirectoryTable& dirs = old_.Directories();
  const size_t rows = dirs.size();
  oldRowsBelow_.assign(rows, 1);
  oldBelow_.resize(rows);
  for (size_t r = 0; r < rows; ++r) oldBelow_[r] = children_.first[r + 1] - children_.first[r];
  for (size_t r = rows; r-- > 0;) {  // a folder's row comes after its parent's
    if (dirs.IsTarget(static_cast<uint32_t>(r))) continue;
    const uint32_t parent = dirs.Parent(static_cast<uint32_t>(r));
    oldRowsBelow_[parent] += oldRowsBelow_[r];
    oldBelow_[parent] += oldBelow_[r];
  }
  oldStart_.resize(rows);
  uint32_t targetStart = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    if (dirs.IsTarget(r)) {
      oldStart_[r] = targetStart;
      targetStart += oldBelow_[r];
    } else {
      oldStart_[r] = dirs.Entry(r) + 1;
    }
  }
}

FileIndex IndexPatch::Build(const std::vector<std::optional<PatchSource>>& targets,
                            const std::vector<std::string>& targetPaths, const Listing& listing) {
  CountOld();
  rowOfOldRow.assign(old_.Directories().size(), -1);
  newOfOld_.assign(old_.size(), kGone);
  index_.entries_.reserve(old_.size() + old_.size() / 64);
  freshNames_.reserve(index_.entries_.capacity());
  std::vector<std::string> walkedTargets;
  targetKinds_.assign(targets.size(), 0);
  for (size_t t = 0; t < targets.size(); ++t) {
    if (!targets[t]) continue;
    targetKinds_[t] = kinds_.KindIndexFor(WithoutTrailingSlash(targetPaths[t]));
    walkedTargets.push_back(TargetWithSlash(targetPaths[t]));
  }
  rows_.clear();
  uint32_t walkedIndex = 0;
  for (size_t t = 0; t < targets.size(); ++t) {
    if (!targets[t]) continue;
    path_ = walkedTargets[walkedIndex];
    EmitTarget(*targets[t], t, walkedIndex++, listing);
  }
  if (index_.entries_.size() >= UINT32_MAX)
    throw UserError("Too many files to index: the index is full.");
  DirectoryTable& dirs = index_.dirs_;
  dirs.ResetRows(rows_.size(), std::move(walkedTargets));
  for (size_t r = 0; r < rows_.size(); ++r)
    dirs.SetRow(static_cast<uint32_t>(r), rows_[r].first, rows_[r].second);
  std::vector<std::pair<uint32_t, uint32_t>>().swap(rows_);
  kinds_.NameNewRows(newKindRows_);
  LayOutNewestFirst();
  index_.filter_ = ArenaFilter::Build(index_, pool_);
  return std::move(index_);
}

void IndexPatch::EmitTarget(const PatchSource& source, size_t target, uint32_t walkedIndex,
                            const Listing& listing) {
  const uint32_t row = AddRow(DirectoryTable::kNoParent, walkedIndex);
  std::vector<Frame> stack;
  Frame top;
  top.row = row;
  top.target = target;
  top.pathLength = path_.size();
  if (source.walked) {
    walkedFolders.push_back({source.walked, source.at, row});
    top.tree = source.walked;
    top.node = source.at;
    top.nameHandle = source.walked->nodes[source.at].names;
  } else {
    rowOfOldRow[source.at] = static_cast<int32_t>(row);
    if (!dirty_[source.at]) return CopySubtree(source.at, row);
    OldListing(source, listing, top.children);
  }
  stack.push_back(std::move(top));
  while (!stack.empty()) {
    if (NextChild(stack.back(), listing, stack)) continue;
    stack.pop_back();
    if (!stack.empty()) path_.resize(stack.back().pathLength);
  }
}

void IndexPatch::OldListing(const PatchSource& source, const Listing& listing,
                            std::vector<PatchChild>& out) {
  const uint32_t row = source.at;
  if (changed_[row] && !source.carried) return listing(row, out);
  for (uint32_t k = children_.first[row]; k < children_.first[row + 1]; ++k) {
    PatchChild child;
    child.oldEntry = children_.entries[k];
    if (const int32_t sub = children_.rowOfEntry[child.oldEntry]; sub >= 0)
      child.sub = PatchSource{nullptr, static_cast<uint32_t>(sub), source.carried};
    out.push_back(std::move(child));
  }
}

ListedChild IndexPatch::RecordOf(uint32_t oldEntry) const {
  const AList& e = old_[oldEntry];
  ListedChild child;
  child.time = e.Time;
  child.size = static_cast<uint64_t>(e.Size);
  child.folder = e.folder;
  child.readOnly = e.readOnly;
  child.link = e.link;
  return child;
}

bool IndexPatch::NextChild(Frame& frame, const Listing& listing, std::vector<Frame>& stack) {
  uint32_t entry = 0;
  std::string_view name;
  std::optional<PatchSource> sub;
  if (frame.tree) {
    const FolderListing& walked = frame.tree->nodes[frame.node];
    if (frame.next >= walked.children) return false;
    const ListedChild& record = frame.tree->Records(walked)[frame.next++];
    name = frame.tree->NameAt(frame.nameHandle);
    frame.nameHandle += static_cast<uint32_t>(name.size()) + 1;
    entry = AddFresh(record, name, frame);
    if (record.entered)
      sub = PatchSource{frame.tree, static_cast<uint32_t>(walked.firstFolder) + frame.subFolder++};
  } else {
    if (frame.next >= frame.children.size()) return false;
    const PatchChild& child = frame.children[frame.next++];
    if (child.oldEntry != PatchChild::kFresh && frame.carried) {
      name = old_.Name(child.oldEntry);
      entry = AddFresh(RecordOf(child.oldEntry), name, frame);
    } else if (child.oldEntry != PatchChild::kFresh) {
      entry = KeepOld(child.oldEntry, frame.row);
      name = old_.Name(child.oldEntry);
    } else {
      entry = AddFresh(child.record, child.name, frame);
      name = child.name;
    }
    sub = child.sub;
  }
  if (sub) Descend(frame.row, entry, name, *sub, listing, stack);
  return true;
}

void IndexPatch::Descend(uint32_t parentRow, uint32_t entry, std::string_view name,
                         const PatchSource& sub, const Listing& listing,
                         std::vector<Frame>& stack) {
  const uint32_t row = AddRow(parentRow, entry);
  Frame frame;
  frame.row = row;
  frame.ownName = name;
  if (sub.walked) {
    walkedFolders.push_back({sub.walked, sub.at, row});
    frame.tree = sub.walked;
    frame.node = sub.at;
    frame.nameHandle = sub.walked->nodes[sub.at].names;
  } else {
    rowOfOldRow[sub.at] = static_cast<int32_t>(row);
    if (!dirty_[sub.at] && !sub.carried) return CopySubtree(sub.at, row);
    frame.carried = sub.carried;
    OldListing(sub, listing, frame.children);
  }
  path_.append(name).push_back('/');
  frame.pathLength = path_.size();
  // A walked folder asks for its folders' kind even when it holds none, as a rebuild does.
  if (sub.walked || sub.carried) FolderKind(frame);
  stack.push_back(std::move(frame));
}

uint32_t IndexPatch::AddRow(uint32_t parentRow, uint32_t entry) {
  rows_.emplace_back(parentRow, entry);
  return static_cast<uint32_t>(rows_.size() - 1);
}

// An old folder with nothing changed below it: its rows and entries move as one block.
void IndexPatch::CopySubtree(uint32_t oldRow, uint32_t newRow) {
  const DirectoryTable& dirs = old_.Directories();
  const auto newFirst = static_cast<uint32_t>(index_.entries_.size());
  const uint32_t first = oldStart_[oldRow];
  const uint32_t entryShift = newFirst - first;  // modulo 2^32, as are the sums below
  const uint32_t rowShift = newRow - oldRow;
  for (uint32_t r = oldRow + 1; r < oldRow + oldRowsBelow_[oldRow]; ++r) {
    rows_.emplace_back(dirs.Parent(r) + rowShift, dirs.Entry(r) + entryShift);
    rowOfOldRow[r] = static_cast<int32_t>(r + rowShift);
  }
  const std::vector<AList>& entries = old_.Entries();
  for (uint32_t i = first; i < first + oldBelow_[oldRow]; ++i) {
    AList e = entries[i];
    e.DirIndex += rowShift;
    index_.entries_.push_back(e);
    newOfOld_[i] = i + entryShift;
  }
  freshNames_.resize(index_.entries_.size(), kOld);
}

uint32_t IndexPatch::KeepOld(uint32_t oldEntry, uint32_t row) {
  AList e = old_[oldEntry];
  e.DirIndex = row;
  const auto entry = static_cast<uint32_t>(index_.entries_.size());
  index_.entries_.push_back(e);
  freshNames_.push_back(kOld);
  newOfOld_[oldEntry] = entry;
  return entry;
}

uint32_t IndexPatch::AddFresh(const ListedChild& record, std::string_view name, Frame& frame) {
  AList e;
  e.Time = record.time;
  e.Size = static_cast<int64_t>(record.size);
  e.DirIndex = frame.row;
  e.folder = record.folder;
  e.readOnly = record.readOnly;
  e.link = record.link;
  e.KindIndex = record.folder ? FolderKind(frame) : KindOfName(name, path_.size(), true);
  const auto entry = static_cast<uint32_t>(index_.entries_.size());
  index_.entries_.push_back(e);
  freshNames_.push_back(static_cast<uint32_t>(names_.size()));
  names_.push_back(name);
  return entry;
}

// Every folder in a folder takes the kind of that folder's own name, or of its target.
uint32_t IndexPatch::FolderKind(Frame& frame) {
  if (frame.folderKind < 0) {
    if (frame.ownName.empty()) {
      frame.folderKind = targetKinds_[frame.target];
    } else {
      // path_ ends with the folder's own name and "/".
      frame.folderKind =
          KindOfName(frame.ownName, frame.pathLength - frame.ownName.size() - 1, false);
    }
  }
  return static_cast<uint32_t>(frame.folderKind);
}

// The kind row of a name in the folder whose path is path_'s first `folderLength` bytes.
uint32_t IndexPatch::KindOfName(std::string_view name, size_t folderLength, bool file) {
  const size_t dot = name.rfind('.');
  scratch_.clear();
  if (dot != std::string_view::npos) AppendLowerCase(scratch_, name.substr(dot));
  if (file && scratch_.empty()) scratch_.append(kNoExtensionKey);
  if (const auto known = kindOfExt_.find(scratch_); known != kindOfExt_.end()) return known->second;
  std::string path = path_.substr(0, folderLength);
  path.append(name);
  const uint32_t row = kinds_.RowForExtension(scratch_, path, newKindRows_);
  if (row > kMaxKindIndex) throw UserError("Too many different file extensions to index.");
  kindOfExt_.emplace(scratch_, row);
  return row;
}

bool IndexPatch::Newer(uint32_t a, uint32_t b) const {
  const std::vector<AList>& entries = index_.entries_;
  return entries[a].Time > entries[b].Time || (entries[a].Time == entries[b].Time && a < b);
}

// Equal times keep the entries' order, as in a rebuild. An old entry is only ever kept in its
// old folder, so the kept entries keep their old relative order and the old ranks stay sorted.
void IndexPatch::LayOutNewestFirst() {
  const auto newer = [this](uint32_t a, uint32_t b) { return Newer(a, b); };
  std::vector<uint32_t> fresh;
  for (uint32_t entry = 0; entry < index_.entries_.size(); ++entry)
    if (freshNames_[entry] != kOld) fresh.push_back(entry);
  std::sort(fresh.begin(), fresh.end(), newer);
  MergeIntoOldOrder(fresh);
  std::vector<uint32_t> folders, freshFolders;
  for (const uint32_t oldEntry : old_.FoldersNewestFirst())
    if (const uint32_t entry = newOfOld_[oldEntry]; entry != kGone) folders.push_back(entry);
  for (const uint32_t entry : fresh)
    if (index_.entries_[entry].folder) freshFolders.push_back(entry);
  index_.foldersNewestFirst_.resize(folders.size() + freshFolders.size());
  std::merge(folders.begin(), folders.end(), freshFolders.begin(), freshFolders.end(),
             index_.foldersNewestFirst_.begin(), newer);
}

// The kept entries are the old order less the entries that left, and their slots the old
// arena's less theirs: both are read front to back, and each new entry goes in where its time
// falls. An entry's new slot offset is its old one moved by the bytes that came and went
// before it, so entries are then visited in their own order rather than in rank order.
void IndexPatch::MergeIntoOldOrder(const std::vector<uint32_t>& fresh) {
  const std::vector<uint32_t>& oldOrder = old_.NewestFirst();
  std::vector<uint32_t> kept;  // new entries, in old rank order
  kept.reserve(oldOrder.size());
  for (const uint32_t oldEntry : oldOrder)
    if (const uint32_t entry = newOfOld_[oldEntry]; entry != kGone) kept.push_back(entry);
  const std::string_view oldArena = old_.SearchArena();
  std::string& arena = index_.searchArena_;
  arena.reserve(oldArena.size() + oldArena.size() / 64);
  std::vector<uint32_t>& order = index_.newestFirst_;
  order.reserve(index_.entries_.size());
  struct Shift {
    uint32_t oldOffset;
    int64_t by;
  };
  std::vector<Shift> shifts;
  std::vector<uint32_t> freshOffsets(names_.size());
  size_t oldRank = 0, oldOffset = 0;
  const auto copyKept = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      while (newOfOld_[oldOrder[oldRank]] == kGone) {  // an entry that left: its slot goes
        oldOffset += std::strlen(oldArena.data() + oldOffset) + 1;
        ++oldRank;
      }
      const size_t length = std::strlen(oldArena.data() + oldOffset) + 1;
      const int64_t by = static_cast<int64_t>(arena.size()) - static_cast<int64_t>(oldOffset);
      if (shifts.empty() || shifts.back().by != by)
        shifts.push_back({static_cast<uint32_t>(oldOffset), by});
      arena.append(oldArena.data() + oldOffset, length);
      order.push_back(kept[k]);
      oldOffset += length;
      ++oldRank;
    }
  };
  std::string scratch;
  size_t at = 0;
  for (const uint32_t entry : fresh) {
    const size_t before = static_cast<size_t>(
        std::lower_bound(kept.begin() + static_cast<std::ptrdiff_t>(at), kept.end(), entry,
                         [this](uint32_t a, uint32_t b) { return Newer(a, b); }) -
        kept.begin());
    copyKept(at, before);
    at = before;
    if (arena.size() >= UINT32_MAX) break;
    freshOffsets[freshNames_[entry]] = static_cast<uint32_t>(arena.size());
    AppendSlot(arena, names_[freshNames_[entry]], scratch);
    order.push_back(entry);
  }
  copyKept(at, kept.size());
  if (arena.size() >= UINT32_MAX)
    throw UserError("Too many file names to index: the index is full.");
  for (uint32_t entry = 0; entry < index_.entries_.size(); ++entry) {
    AList& e = index_.entries_[entry];
    if (freshNames_[entry] != kOld) {
      e.LowerOffset = freshOffsets[freshNames_[entry]];
      continue;
    }
    const auto shift =
        std::upper_bound(shifts.begin(), shifts.end(), e.LowerOffset,
                         [](uint32_t offset, const Shift& s) { return offset < s.oldOffset; }) -
        1;
    e.LowerOffset = static_cast<uint32_t>(e.LowerOffset + shift->by);
  }
}

}  // namespace hopp
