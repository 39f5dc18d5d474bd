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
constexpr uint32_t kFreshEnd = UINT32_MAX;  // after every fresh entry

// A name's slot in the search arena, as the assembler writes it.
void AppendSlot(std::string& arena, std::string_view name, std::string& scratch) {
  scratch.clear();
  AppendLowerCase(scratch, name);
  // The lowered form is stored ahead of the spelling only when ASCII lowering of the name would
  // not give it; otherwise the name alone serves. The closing NUL is what MergeIntoOldOrder
  // measures slots by.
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
  // A counting sort: children are counted one place to the right, so that the running sum leaves
  // each row's start in `first`. DirIndex values 0, 1, 0, 1, 1 give the counts 0, 2, 3, the starts
  // 0, 2, 5 and the entries 0, 2, 1, 3, 4. Entries are read in rising number, which keeps every
  // row's children newest first.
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
  // path_ is cut back to this length each time a sub-folder of this one is finished.
  size_t pathLength = 0;
  std::string_view ownName;  // empty for a target
  size_t target = 0;
  // Negative until FolderKind has worked it out; kept so that the folders in one folder look it up
  // once.
  int64_t folderKind = -1;
  std::vector<PatchChild> children;  // of an old row
  size_t next = 0;
  // Old children are then added as fresh entries, because a renamed folder can change the kind of
  // the folders in it.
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
  // A dirty row already has dirty rows all the way up to its target, so the climb can stop there.
  // Marking many rows in one subtree thus visits each ancestor about once.
  for (uint32_t r = row; !dirty_[r]; r = old_.ParentRow(r)) {
    dirty_[r] = true;
    if (dirs.IsTarget(r)) break;
  }
}

// Serves one call per object: index_ is moved out at the end, and names_ and walkedFolders are not
// cleared at the start. names_ holds views, so the walked trees and the names given by `listing`
// have to stay alive until this returns.
FileIndex IndexPatch::Build(const std::vector<std::optional<PatchSource>>& targets,
                            const std::vector<std::string>& targetPaths, const Listing& listing) {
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
    // Set before EmitTarget, which takes the length of path_ as the target's own path length.
    path_ = walkedTargets[walkedIndex];
    EmitTarget(*targets[t], t, walkedIndex++, listing);
  }
  if (index_.entries_.size() >= UINT32_MAX)
    throw UserError("Too many files to index: the index is full.");
  DirectoryTable& dirs = index_.dirs_;
  // The rows are written with entry numbers of the layout order, and LayOutNewestFirst renumbers
  // them, so this has to come first. The filter is built last, from the finished index.
  dirs.ResetRows(rows_.size(), std::move(walkedTargets));
  for (size_t r = 0; r < rows_.size(); ++r) {
    const auto [target, entry] = rows_[r];
    if (target)
      dirs.SetTargetRow(static_cast<uint32_t>(r), entry);
    else
      dirs.SetFolderRow(static_cast<uint32_t>(r), entry);
  }
  std::vector<std::pair<bool, uint32_t>>().swap(rows_);
  kinds_.NameNewRows(newKindRows_);
  LayOutNewestFirst();
  index_.filter_ = ArenaFilter::Build(index_, pool_);
  return std::move(index_);
}

void IndexPatch::EmitTarget(const PatchSource& source, size_t target, uint32_t walkedIndex,
                            const Listing& listing) {
  const uint32_t row = AddRow(true, walkedIndex);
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
    // A clean target needs neither a Frame nor its listing.
    if (!dirty_[source.at]) return CopySubtree(source.at, row);
    OldListing(source, listing, top.children);
  }
  stack.push_back(std::move(top));
  while (!stack.empty()) {
    // A true result means that one child was placed, and perhaps that its folder was pushed; the
    // deepest open folder goes on next. This gives pre-order without recursion, however deep the
    // tree.
    if (NextChild(stack.back(), listing, stack)) continue;
    stack.pop_back();
    if (!stack.empty()) path_.resize(stack.back().pathLength);
  }
}

void IndexPatch::OldListing(const PatchSource& source, const Listing& listing,
                            std::vector<PatchChild>& out) {
  const uint32_t row = source.at;
  if (changed_[row] && !source.carried) {
    listing(row, out);
  } else {
    for (uint32_t k = children_.first[row]; k < children_.first[row + 1]; ++k) {
      PatchChild child;
      child.oldEntry = children_.entries[k];
      if (const int32_t sub = children_.rowOfEntry[child.oldEntry]; sub >= 0)
        child.sub = PatchSource{nullptr, static_cast<uint32_t>(sub), source.carried};
      out.push_back(std::move(child));
    }
  }
  // In name order, as the walk lists a folder: entry numbers are then walk positions, which
  // order the entries of equal time as a rebuild does.
  const auto nameOf = [this](const PatchChild& child) {
    return child.oldEntry == PatchChild::kFresh ? child.name : old_.Name(child.oldEntry);
  };
  std::sort(out.begin(), out.end(),
            [&](const PatchChild& a, const PatchChild& b) { return nameOf(a) < nameOf(b); });
}

ListedChild IndexPatch::RecordOf(uint32_t oldEntry) const {
  const AList& e = old_[oldEntry];
  ListedChild child;
  child.time = old_.Time(oldEntry);
  child.size = static_cast<uint64_t>(old_.Size(oldEntry));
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
    // Names lie one after another with one byte between them: after a five-letter name at handle
    // 100 the next is at 106. The records have to be read in order for the handle to stay in step.
    frame.nameHandle += static_cast<uint32_t>(name.size()) + 1;
    entry = AddFresh(record, name, frame);
    // Nodes exist only for entered folders, numbered in the order of their records. If the second
    // and fourth children are entered, they are firstFolder and firstFolder + 1, so subFolder
    // advances here alone.
    if (record.entered)
      sub = PatchSource{frame.tree, static_cast<uint32_t>(walked.firstFolder) + frame.subFolder++};
  } else {
    if (frame.next >= frame.children.size()) return false;
    const PatchChild& child = frame.children[frame.next++];
    // A carried entry does not go through KeepOld, so newOfOld_ stays kGone for it: the merge then
    // drops its old slot and writes a new one from names_.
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
  // Descend may push onto the stack and move the frames, so `frame` must not be used after it.
  // `sub` and `name` are local copies for the same reason.
  if (sub) Descend(entry, name, *sub, listing, stack);
  return true;
}

void IndexPatch::Descend(uint32_t entry, std::string_view name, const PatchSource& sub,
                         const Listing& listing, std::vector<Frame>& stack) {
  const uint32_t row = AddRow(false, entry);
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
    // Returns before path_ is extended, since copying needs no paths and no Frame will be popped
    // to cut it back.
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

uint32_t IndexPatch::AddRow(bool target, uint32_t entry) {
  rows_.emplace_back(target, entry);
  return static_cast<uint32_t>(rows_.size() - 1);
}

// An old folder with nothing changed below it: its rows and entries are kept as they were,
// depth first in the order RowChildren lists them, without a Frame per folder.
void IndexPatch::CopySubtree(uint32_t oldRow, uint32_t newRow) {
  struct Open {
    uint32_t oldRow, newRow, next;
  };
  // The caller has already added newRow and recorded it in rowOfOldRow; the folders below are
  // recorded here. Each Open is a cursor into the children of one old row.
  std::vector<Open> stack{{oldRow, newRow, children_.first[oldRow]}};
  while (!stack.empty()) {
    Open& top = stack.back();
    if (top.next == children_.first[top.oldRow + 1]) {
      stack.pop_back();
      continue;
    }
    // What is needed from `top` is read before the push below, which may move the stack and leave
    // the reference dangling.
    const uint32_t oldEntry = children_.entries[top.next++];
    const uint32_t parent = top.newRow;
    const uint32_t entry = KeepOld(oldEntry, parent);
    if (const int32_t sub = children_.rowOfEntry[oldEntry]; sub >= 0) {
      const uint32_t row = AddRow(false, entry);
      rowOfOldRow[static_cast<size_t>(sub)] = static_cast<int32_t>(row);
      stack.push_back({static_cast<uint32_t>(sub), row, children_.first[static_cast<size_t>(sub)]});
    }
  }
}

uint32_t IndexPatch::KeepOld(uint32_t oldEntry, uint32_t row) {
  // Only the row changes. KindIndex is copied as it is, so kinds_ has to be the table the old
  // index took its rows from; that holds up because KindTable adds rows at the end and does not
  // move them.
  AList e = old_[oldEntry];
  e.DirIndex = row;
  const auto entry = static_cast<uint32_t>(index_.entries_.size());
  // A size too big for the entry lives in bigSizes_ under the entry's number, so it needs a new
  // record here.
  if (e.SizeLow == kSizeInTable) index_.bigSizes_.push_back({entry, old_.Size(oldEntry)});
  index_.entries_.push_back(e);
  times_.push_back(old_.Time(oldEntry));
  freshNames_.push_back(kOld);
  newOfOld_[oldEntry] = entry;
  return entry;
}

uint32_t IndexPatch::AddFresh(const ListedChild& record, std::string_view name, Frame& frame) {
  AList e;
  e.TimeLow = TimeLowOf(record.time);
  const auto size = static_cast<int64_t>(record.size);
  const auto entry = static_cast<uint32_t>(index_.entries_.size());
  if (StoreSize(e, size)) index_.bigSizes_.push_back({entry, size});
  e.DirIndex = frame.row;
  e.folder = record.folder;
  e.readOnly = record.readOnly;
  e.link = record.link;
  // path_ is the path of the folder holding the entry, so its whole length goes with a file's
  // name. A folder takes the kind shared by its siblings instead of one from its own name.
  e.KindIndex = record.folder ? FolderKind(frame) : KindOfName(name, path_.size(), true);
  index_.entries_.push_back(e);
  times_.push_back(record.time);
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
  // The key runs from the last dot: "a.tar.GZ" gives ".gz", and ".profile" gives all of itself.
  // Without a dot a folder keeps the empty key, while a file gets kNoExtensionKey, so the two do
  // not share a row.
  if (dot != std::string_view::npos) AppendLowerCase(scratch_, name.substr(dot));
  if (file && scratch_.empty()) scratch_.append(kNoExtensionKey);
  // A known extension costs neither a path nor the kind table's lock; the path is needed only to
  // name a new row.
  if (const auto known = kindOfExt_.find(scratch_); known != kindOfExt_.end()) return known->second;
  std::string path = path_.substr(0, folderLength);
  path.append(name);
  const uint32_t row = kinds_.RowForExtension(scratch_, path, newKindRows_);
  if (row > kMaxKindIndex) throw UserError("Too many different file extensions to index.");
  kindOfExt_.emplace(scratch_, row);
  return row;
}

bool IndexPatch::Newer(uint32_t a, uint32_t b) const {
  // Equal times fall back to the layout order, which makes the order of fresh entries complete and
  // repeatable.
  return times_[a] > times_[b] || (times_[a] == times_[b] && a < b);
}

// The new index's entries are numbered newest first, as a rebuild numbers them: the kept
// entries in their old ranks, each fresh one where its time falls.
void IndexPatch::LayOutNewestFirst() {
  std::vector<uint32_t> fresh;
  for (uint32_t entry = 0; entry < index_.entries_.size(); ++entry)
    if (freshNames_[entry] != kOld) fresh.push_back(entry);
  std::sort(fresh.begin(), fresh.end(), [this](uint32_t a, uint32_t b) { return Newer(a, b); });
  const std::vector<uint32_t> order = MergeIntoOldOrder(fresh);
  const std::vector<AList> laidOut = std::move(index_.entries_);
  index_.entries_.assign(laidOut.size(), AList());
  // The inverse of `order`: if order is 2, 0, 1, then rankOf[2] is 0, rankOf[0] is 1 and rankOf[1]
  // is 2. DirIndex needs no such change, as the rows stay where they are.
  std::vector<uint32_t> rankOf(laidOut.size());
  for (uint32_t rank = 0; rank < order.size(); ++rank) {
    index_.entries_[rank] = laidOut[order[rank]];
    rankOf[order[rank]] = rank;
    if (index_.entries_[rank].folder) index_.foldersNewestFirst_.push_back(rank);
  }
  index_.dirs_.RenumberEntries(rankOf);
  // The entries hold only the low part of their times, so the high parts are handed over before
  // times_ is released.
  index_.SetTimeRuns([&](uint32_t rank) { return TimeHigh(times_[order[rank]]); });
  std::vector<int64_t>().swap(times_);
  // Big sizes were recorded in rising entry order; the new numbers break that order, and the sort
  // restores it.
  for (BigSize& big : index_.bigSizes_) big.entry = rankOf[big.entry];
  std::sort(index_.bigSizes_.begin(), index_.bigSizes_.end(),
            [](const BigSize& a, const BigSize& b) { return a.entry < b.entry; });
}

// The kept entries are the old ranks less the entries that left, and their slots the old
// arena's less theirs: both are read front to back, and each fresh entry goes in after the kept
// ones newer than it or as new and earlier in the walk. Returns the entries in their new ranks.
std::vector<uint32_t> IndexPatch::MergeIntoOldOrder(const std::vector<uint32_t>& fresh) {
  const std::string_view oldArena = old_.SearchArena();
  std::string& arena = index_.searchArena_;
  arena.reserve(oldArena.size() + oldArena.size() / 64);
  std::vector<uint32_t> order;
  order.reserve(index_.entries_.size());
  index_.slotBases_.reserve(index_.entries_.size() / FileIndex::kRanksPerBase + 1);
  const auto nextRank = [&](uint32_t entry) {
    if (order.size() % FileIndex::kRanksPerBase == 0)
      index_.slotBases_.push_back(static_cast<uint32_t>(arena.size()));
    order.push_back(entry);
  };
  uint32_t oldRank = 0;
  size_t oldOffset = 0;
  // The kept slots from oldRank on, up to the first one that `fresh` goes before.
  const auto copyKept = [&](uint32_t fresh) {
    for (; oldRank < old_.size(); ++oldRank) {
      const size_t length = std::strlen(oldArena.data() + oldOffset) + 1;
      if (const uint32_t entry = newOfOld_[oldRank]; entry != kGone) {
        if (fresh != kFreshEnd && !Newer(entry, fresh)) break;
        nextRank(entry);
        arena.append(oldArena.data() + oldOffset, length);
      }
      oldOffset += length;
    }
  };
  std::string scratch;
  for (const uint32_t entry : fresh) {
    copyKept(entry);
    if (arena.size() >= UINT32_MAX) break;
    nextRank(entry);
    AppendSlot(arena, names_[freshNames_[entry]], scratch);
  }
  copyKept(kFreshEnd);
  if (arena.size() >= UINT32_MAX)
    throw UserError("Too many file names to index: the index is full.");
  return order;
}

}  // namespace hopp
