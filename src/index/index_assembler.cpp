#include "index/index_assembler.h"

#include <algorithm>
#include <cstring>
#include <future>

#include "base/errors.h"
#include "base/heap_trim.h"
#include "base/parallel_sort.h"
#include "base/text_case.h"
#include "index/index_assembler_kinds.h"
#include "index/index_assembler_tree.h"

namespace hopp {
namespace {

uint32_t CheckedOffset(uint64_t size) {
  if (size >= UINT32_MAX) throw UserError("Too many file names to index: the index is full.");
  return static_cast<uint32_t>(size);
}

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// The extension of a name, lowered: lowering never makes or moves a ".", so it is the lowered
// name's extension.
std::string_view LoweredExtension(std::string_view name, std::string& scratch) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view ext = name.substr(dot);
  bool plain = true;
  for (unsigned char c : ext) plain = plain && c < 0x80 && !(c >= 'A' && c <= 'Z');
  if (plain) return ext;
  scratch.clear();
  AppendLowerCase(scratch, ext);
  return scratch;
}

// A name's slot in the search arena: the name itself where lowering changes only A-Z (so every
// ASCII name), else the lowered name, the separator and the on-disk name. `lowered` is set only
// for the second kind. The arena puts a NUL after each slot.
struct Slot {
  std::string_view name, lowered;

  Slot(std::string_view onDisk, std::string& scratch) : name(onDisk) {
    if (IsAscii(onDisk)) return;
    scratch.clear();
    AppendLowerCase(scratch, onDisk);
    if (!FileIndex::LowersByAsciiAlone(onDisk, scratch)) lowered = scratch;
  }
  size_t Length() const { return lowered.empty() ? name.size() : lowered.size() + 1 + name.size(); }
  void Write(char* out) const {
    if (!lowered.empty()) {
      std::memcpy(out, lowered.data(), lowered.size());
      out += lowered.size();
      *out++ = FileIndex::kSpellingSeparator;
    }
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
  }
};

// Parts of about equal work: node ranges holding about the same number of children.
std::vector<size_t> NodeParts(const WalkedTree& tree, unsigned parts) {
  std::vector<size_t> bounds{0};
  const size_t total = tree.entryCount;
  size_t seen = 0;
  for (size_t n = 0; n < tree.nodes.size(); ++n) {
    seen += tree.nodes[n].children;
    if (seen * parts >= total * bounds.size() && bounds.size() < parts) bounds.push_back(n + 1);
  }
  bounds.push_back(tree.nodes.size());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  return bounds;
}

// Calls visit(position, child) for every child of node n, at its walk position.
template <typename Visit>
void ForEachChild(const WalkedTree& tree, const TreeLayout& layout, size_t n, Visit visit) {
  const FolderListing& listing = tree.nodes[n];
  if (listing.children == 0) return;  // an empty listing has no records at all
  uint32_t position = layout.start[n];
  int32_t folder = listing.firstFolder;
  const ListedChild* records = tree.Records(listing);
  for (uint32_t i = 0; i < listing.children; ++i) {
    const ListedChild& child = records[i];
    visit(position, child);
    position += 1;
    if (child.entered) position += layout.below[static_cast<size_t>(folder++)];
  }
}

// Per walk position, the entry's rank newest first: equal times keep walk order, so the numbering
// never depends on thread timing.
std::vector<uint32_t> RanksNewestFirst(const WalkedTree& tree, const TreeLayout& layout,
                                       const std::vector<size_t>& bounds, WorkerPool& pool) {
  // Packed: twelve bytes a key, sorted in place and merged straight into the order.
  struct __attribute__((packed)) Key {
    int64_t time;
    uint32_t position;
  };
  std::vector<uint32_t> order;
  {
    std::vector<Key> keys(layout.entries);
    pool.Run(static_cast<unsigned>(bounds.size() - 1), [&](unsigned p) {
      for (size_t n = bounds[p]; n < bounds[p + 1]; ++n)
        ForEachChild(tree, layout, n, [&](uint32_t position, const ListedChild& child) {
          keys[position] = {int64_t{child.time}, position};
        });
    });
    ParallelSortInto(
        keys,
        [](const Key& a, const Key& b) {
          return a.time > b.time || (a.time == b.time && a.position < b.position);
        },
        pool, order, [](const Key& k) { return k.position; });
  }
  std::vector<uint32_t> rankOf(order.size());
  const size_t n = order.size();
  const unsigned parts = n < 50000 ? 1 : pool.size();
  pool.Run(parts, [&](unsigned p) {
    for (size_t k = n * p / parts; k < n * (p + 1) / parts; ++k)
      rankOf[order[k]] = static_cast<uint32_t>(k);
  });
  return rankOf;
}

// Writes the entries of the folders [first, last) at their ranks: every field but the final kind
// (a provisional id), and each name's handle and slot length for the arena.
class PartFiller {
 public:
  using SlotSource = IndexAssembler::SlotSource;

  PartFiller(const WalkedTree& tree, const TreeLayout& layout, const std::vector<uint32_t>& rankOf,
             std::vector<AList>& entries, std::vector<SlotSource>& slots,
             KindCollector::Part& kinds, std::vector<BigSize>& bigSizes,
             std::vector<uint16_t>& timeHighs)
      : tree_(tree),
        layout_(layout),
        rankOf_(rankOf),
        entries_(entries),
        slots_(slots),
        kinds_(kinds),
        bigSizes_(bigSizes),
        timeHighs_(timeHighs) {}

  bool Fill(size_t first, size_t last, const std::atomic<bool>* cancel) {
    for (size_t n = first; n < last; ++n) {
      if (cancel && (n & 0xff) == 0 && cancel->load(std::memory_order_relaxed)) return false;
      FillFolder(static_cast<int32_t>(n));
    }
    return true;
  }

 private:
  // The kind every sub-folder of node n takes: the kind of n's own name, or of the target.
  uint32_t FolderKind(int32_t n) {
    const FolderListing& listing = tree_.nodes[static_cast<size_t>(n)];
    const int32_t target = layout_.target[static_cast<size_t>(n)];
    if (target >= 0) return static_cast<uint32_t>(target);
    const std::string_view name = tree_.NameAt(listing.name);
    return kinds_.IdOf(LoweredExtension(name, scratch_), layout_.start[static_cast<size_t>(n)] - 1,
                       {listing.parent, listing.name});
  }

  void FillFolder(int32_t n) {
    const FolderListing& listing = tree_.nodes[static_cast<size_t>(n)];
    if (listing.children == 0) {
      if (layout_.target[static_cast<size_t>(n)] < 0) FolderKind(n);  // asked all the same
      return;
    }
    const uint32_t folderKind = FolderKind(n);
    const uint32_t row = layout_.row[static_cast<size_t>(n)];
    // The ranks lie anywhere: ask for every child's entry before the first is written.
    ranks_.clear();
    ForEachChild(tree_, layout_, static_cast<size_t>(n),
                 [&](uint32_t position, const ListedChild&) {
                   const uint32_t rank = rankOf_[position];
                   __builtin_prefetch(&entries_[rank], 1);
                   __builtin_prefetch(&slots_[rank], 1);
                   ranks_.push_back(rank);
                 });
    uint32_t handle = listing.names;
    size_t i = 0;
    ForEachChild(
        tree_, layout_, static_cast<size_t>(n), [&](uint32_t position, const ListedChild& child) {
          const std::string_view name = tree_.NameAt(handle);
          const uint32_t rank = ranks_[i++];
          AList& e = entries_[rank];
          e.TimeLow = TimeLowOf(child.time);
          timeHighs_[rank] = TimeHigh(child.time);
          if (StoreSize(e, static_cast<int64_t>(child.size)))
            bigSizes_.push_back({rank, static_cast<int64_t>(child.size)});
          e.DirIndex = row;
          e.folder = child.folder;
          e.readOnly = child.readOnly;
          e.link = child.link;
          e.KindIndex = child.folder ? folderKind
                                     : kinds_.IdOf(FileKindKey(LoweredExtension(name, scratch_)),
                                                   position, {n, handle});
          slots_[rank] = {handle, static_cast<uint16_t>(Slot(name, scratch_).Length())};
          handle += static_cast<uint32_t>(name.size()) + 1;
        });
  }

  const WalkedTree& tree_;
  const TreeLayout& layout_;
  const std::vector<uint32_t>& rankOf_;
  std::vector<AList>& entries_;
  std::vector<SlotSource>& slots_;
  KindCollector::Part& kinds_;
  std::vector<BigSize>& bigSizes_;    // of this part, in no order
  std::vector<uint16_t>& timeHighs_;  // by rank, shared by the parts
  std::string scratch_;
  std::vector<uint32_t> ranks_;  // of the folder being filled
};

}  // namespace

FileIndex IndexAssembler::Assemble(const std::vector<std::string>& targets,
                                   std::vector<uint32_t>* walkOrder) {
  TreeLayout layout = LayOutTree(tree_);
  // Twice as many parts as threads evens the work out; each part keeps its own kind cache.
  const std::vector<size_t> bounds = NodeParts(tree_, pool_.size() * 2);
  const size_t parts = bounds.size() - 1;
  std::vector<uint32_t> rankOf = RanksNewestFirst(tree_, layout, bounds, pool_);
  if (Cancelled()) return FileIndex();
  FillDirectoryRows(tree_, layout, targets, index_.dirs_);
  index_.dirs_.RenumberEntries(rankOf);
  index_.entries_.resize(layout.entries);
  std::vector<SlotSource> slots(layout.entries);

  KindCollector collector(targets.size());
  std::vector<KindCollector::Part> kindParts;
  kindParts.reserve(parts);
  for (size_t p = 0; p < parts; ++p) kindParts.emplace_back(collector);
  std::vector<std::vector<BigSize>> bigSizeParts(parts);
  std::vector<uint16_t> timeHighs(layout.entries);
  std::atomic<bool> stopped = false;
  pool_.Run(static_cast<unsigned>(parts), [&](unsigned p) {
    PartFiller filler(tree_, layout, rankOf, index_.entries_, slots, kindParts[p], bigSizeParts[p],
                      timeHighs);
    if (!filler.Fill(bounds[p], bounds[p + 1], cancel_)) stopped = true;
  });
  tree_.ReleaseRecords();
  if (stopped || Cancelled()) return FileIndex();
  for (const auto& part : bigSizeParts)
    index_.bigSizes_.insert(index_.bigSizes_.end(), part.begin(), part.end());
  std::sort(index_.bigSizes_.begin(), index_.bigSizes_.end(),
            [](const BigSize& a, const BigSize& b) { return a.entry < b.entry; });
  index_.SetTimeRuns([&](uint32_t rank) { return timeHighs[rank]; });
  std::vector<uint16_t>().swap(timeHighs);
  if (walkOrder)
    *walkOrder = std::move(rankOf);
  else
    std::vector<uint32_t>().swap(rankOf);

  std::vector<int64_t> targetStarts(targets.size(), -1);
  for (size_t t = 0; t < targets.size(); ++t)
    if (tree_.targetNodes[t] >= 0)
      targetStarts[t] = layout.start[static_cast<size_t>(tree_.targetNodes[t])];
  const std::vector<uint32_t> kindRows =
      collector.Resolve(kindParts, tree_, targets, targetStarts, kinds_, newKindRows_);
  std::vector<KindCollector::Part>().swap(kindParts);
  ReturnFreedMemory();  // the parts' caches, on the pool's heaps
  // From here on only the names are read: the folders' bookkeeping goes before the arena comes.
  layout = TreeLayout();
  std::vector<FolderListing>().swap(tree_.nodes);
  auto& entries = index_.entries_;
  const size_t n = entries.size();
  const unsigned rangeParts = n < 50000 ? 1 : pool_.size();
  pool_.Run(rangeParts, [&](unsigned p) {
    for (size_t i = n * p / rangeParts; i < n * (p + 1) / rangeParts; ++i)
      entries[i].KindIndex = kindRows[entries[i].KindIndex];
  });
  // A first rebuild meets a thousand new extensions, and the platform answers one at a time
  // (a tenth of a millisecond each): ask while the pool lays the arena out.
  auto naming = std::async(std::launch::async, [this] { kinds_.NameNewRows(newKindRows_); });
  LayOutArena(slots);
  if (!Cancelled()) index_.filter_ = ArenaFilter::Build(index_, pool_);
  naming.get();
  tree_.ReleaseNames();
  if (Cancelled()) return FileIndex();
  return std::move(index_);
}

void IndexAssembler::LayOutArena(std::vector<SlotSource>& slots) {
  const auto& entries = index_.entries_;
  const size_t n = entries.size();
  const unsigned parts = n < 50000 ? 1 : pool_.size();
  // Each part's share of the arena, then its slots copied from the names in order.
  std::vector<uint64_t> partStart(parts + 1, 0);
  pool_.Run(parts, [&](unsigned p) {
    uint64_t bytes = 0;
    for (size_t k = n * p / parts; k < n * (p + 1) / parts; ++k) bytes += slots[k].length + 1;
    partStart[p + 1] = bytes;
  });
  for (unsigned p = 0; p < parts; ++p) partStart[p + 1] += partStart[p];
  auto& arena = index_.searchArena_;
  arena.resize(CheckedOffset(partStart[parts]));
  index_.slotBases_.resize((n + FileIndex::kRanksPerBase - 1) / FileIndex::kRanksPerBase);
  std::vector<std::vector<uint32_t>> folders(parts);
  constexpr size_t kAhead = 8;
  pool_.Run(parts, [&](unsigned p) {
    std::vector<uint32_t> mine;
    std::string scratch;
    uint64_t offset = partStart[p];
    const size_t end = n * (p + 1) / parts;
    for (size_t k = n * p / parts; k < end; ++k) {
      // The names are read out of order: ask for them well before they are needed.
      if (k + kAhead < end) __builtin_prefetch(tree_.NameBytes(slots[k + kAhead].handle));
      const Slot slot(tree_.NameAt(slots[k].handle), scratch);
      slot.Write(arena.data() + offset);
      if (k % FileIndex::kRanksPerBase == 0)
        index_.slotBases_[k / FileIndex::kRanksPerBase] = static_cast<uint32_t>(offset);
      offset += slot.Length() + 1;
      if (entries[k].IsFolder()) mine.push_back(static_cast<uint32_t>(k));
    }
    folders[p] = std::move(mine);
  });
  std::vector<SlotSource>().swap(slots);
  size_t folderCount = 0;
  for (const auto& f : folders) folderCount += f.size();
  index_.foldersNewestFirst_.reserve(folderCount);
  for (const auto& f : folders)
    index_.foldersNewestFirst_.insert(index_.foldersNewestFirst_.end(), f.begin(), f.end());
}

}  // namespace hopp
