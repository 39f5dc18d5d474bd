#include "index/index_assembler.h"

#include <algorithm>
#include <cstring>
#include <future>

#include "base/errors.h"
#include "base/parallel_sort.h"
#include "index/scan_targets.h"

namespace hopp {
namespace {

uint32_t CheckedOffset(size_t size) {
  if (size >= UINT32_MAX) throw UserError("Too many file names to index: the index is full.");
  return static_cast<uint32_t>(size);
}

}  // namespace

FileIndex IndexAssembler::Assemble(const std::vector<std::string>& targets) {
  index_.entries_.reserve(tree_.entryCount);
  slotLengths_.reserve(tree_.entryCount);
  index_.dirs_.Reserve(tree_.nodes.size());  // one row per folder entered: no slack to keep
  size_t nameBytes = 0;
  for (const auto& node : tree_.nodes)
    if (node) nameBytes += node->names.size() + 2 * node->children.size();
  slots_.reserve(nameBytes);
  for (size_t t = 0; t < targets.size(); ++t)
    if (tree_.targetNodes[t] >= 0) WalkDirectory(targets[t], tree_.targetNodes[t]);
  if (Cancelled()) return FileIndex();
  // A first rebuild meets a thousand new extensions, and the platform answers one at a time
  // (a tenth of a millisecond each): ask while the pool lays the arena out.
  auto naming = std::async(std::launch::async, [this] { kinds_.NameNewRows(newKindRows_); });
  LayOutNewestFirst();
  index_.filter_ = ArenaFilter::Build(index_, pool_);
  naming.get();
  return std::move(index_);
}

uint32_t IndexAssembler::KindOf(std::string_view lowerName, std::string_view folderPath,
                                std::string_view name) {
  const std::string_view ext = ExtensionOfName(lowerName);
  if (auto it = kindCache_.find(ext); it != kindCache_.end()) return it->second;
  std::string path(folderPath);
  path.append(name);
  const uint32_t row = kinds_.RowForExtension(ext, path, newKindRows_);
  kindCache_.emplace(std::string(ext), row);
  return row;
}

void IndexAssembler::Append(const FolderListing& listing, const ListedChild& child, uint32_t row,
                            uint32_t kind) {
  AList e;
  e.Time = child.time;
  e.Size = std::min(child.size, kMaxEntrySize);
  e.DirIndex = row;
  e.KindIndex = kind;
  e.folder = (child.attr & kAttrFolder) != 0;
  e.readOnly = (child.attr & kAttrReadOnly) != 0;
  e.link = (child.attr & kAttrLink) != 0;
  const std::string_view name = listing.Name(child), lower = listing.LowerName(child);
  e.LowerOffset = CheckedOffset(slots_.size());
  const size_t before = slots_.size();
  if (child.lowerLength != 0 && !FileIndex::LowersByAsciiAlone(name, lower)) {
    slots_.append(lower);
    slots_.push_back(FileIndex::kSpellingSeparator);
  }
  slots_.append(name);
  slotLengths_.push_back(static_cast<uint16_t>(slots_.size() - before));
  slots_.push_back('\0');
  index_.entries_.push_back(e);
}

// Pre-order without recursion: a deep tree must not exhaust the call stack.
void IndexAssembler::WalkDirectory(const std::string& target, int32_t node) {
  struct Frame {
    int32_t node;
    const FolderListing* listing;
    size_t next;
    uint32_t row;
    uint32_t subFolderKind;  // every sub-folder takes the kind of the folder holding it
    size_t pathLength;
  };
  std::string path = target == "/" ? target : target + "/";
  const std::string_view targetName = WithoutTrailingSlash(target);
  const uint32_t targetKind = kinds_.KindIndexFor(targetName);
  std::vector<Frame> stack;
  stack.push_back(
      {node, tree_.nodes[node].get(), 0, index_.dirs_.AddTarget(path), targetKind, path.size()});

  size_t steps = 0;
  while (!stack.empty()) {
    if ((++steps & 0xfff) == 0 && Cancelled()) return;
    Frame& top = stack.back();
    if (!top.listing || top.next == top.listing->children.size()) {
      tree_.nodes[top.node].reset();  // every child is laid out
      stack.pop_back();
      continue;
    }
    const FolderListing& listing = *top.listing;
    const ListedChild& child = listing.children[top.next++];
    path.resize(top.pathLength);
    const bool folder = (child.attr & kAttrFolder) != 0;
    const uint32_t kind =
        folder ? top.subFolderKind : KindOf(listing.LowerName(child), path, listing.Name(child));
    const uint32_t row = top.row;
    Append(listing, child, row, kind);
    if (child.folderNode < 0) continue;

    const uint32_t childKind = KindOf(listing.LowerName(child), path, listing.Name(child));
    path.append(listing.Name(child));
    path.push_back('/');
    const auto entry = static_cast<uint32_t>(index_.entries_.size() - 1);
    stack.push_back({child.folderNode, tree_.nodes[child.folderNode].get(), 0,
                     index_.dirs_.AddFolder(row, entry), childKind, path.size()});
  }
}

void IndexAssembler::LayOutNewestFirst() {
  auto& entries = index_.entries_;
  const size_t n = entries.size();
  // Newest first; equal times keep walk order, so the layout never depends on thread timing.
  // Packed: twelve bytes a key instead of sixteen, for the sort and its buffer.
  struct __attribute__((packed)) Key {
    int64_t time;
    uint32_t entry;
  };
  std::vector<Key> keys(n);
  for (uint32_t i = 0; i < n; ++i) keys[i] = {int64_t{entries[i].Time}, i};
  ParallelSort(
      keys,
      [](const Key& a, const Key& b) {
        return a.time > b.time || (a.time == b.time && a.entry < b.entry);
      },
      pool_);
  auto& order = index_.newestFirst_;
  order.resize(n);
  std::vector<uint32_t> offsets(n + 1);
  uint64_t total = 0;
  for (size_t k = 0; k < n; ++k) {
    order[k] = keys[k].entry;
    offsets[k] = CheckedOffset(total);
    total += slotLengths_[order[k]] + 1;
  }
  std::vector<Key>().swap(keys);
  auto& arena = index_.searchArena_;
  arena.resize(CheckedOffset(total));
  const unsigned parts = n < 50000 ? 1 : pool_.size();
  std::vector<std::vector<uint32_t>> folders(parts);
  pool_.Run(parts, [&](unsigned part) {
    std::vector<uint32_t> mine;
    for (size_t k = n * part / parts; k < n * (part + 1) / parts; ++k) {
      AList& entry = entries[order[k]];
      std::memcpy(arena.data() + offsets[k], slots_.data() + entry.LowerOffset,
                  slotLengths_[order[k]] + 1);
      entry.LowerOffset = offsets[k];
      if (entry.IsFolder()) mine.push_back(order[k]);
    }
    folders[part] = std::move(mine);
  });
  size_t folderCount = 0;
  for (const auto& f : folders) folderCount += f.size();
  index_.foldersNewestFirst_.reserve(folderCount);
  for (const auto& f : folders)
    index_.foldersNewestFirst_.insert(index_.foldersNewestFirst_.end(), f.begin(), f.end());
  std::string().swap(slots_);
  std::vector<uint16_t>().swap(slotLengths_);
}

}  // namespace hopp
