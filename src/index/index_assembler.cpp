#include "index/index_assembler.h"

#include <algorithm>
#include <numeric>

#include "index/scan_targets.h"
#include "shell/errors.h"

namespace hopp {
namespace {

std::string_view ExtensionOfName(std::string_view lowerName) {
  const size_t dot = lowerName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : lowerName.substr(dot);
}

uint32_t CheckedOffset(size_t size) {
  if (size >= UINT32_MAX) throw UserError("Too many file names to index: the index is full.");
  return static_cast<uint32_t>(size);
}

}  // namespace

FileIndex IndexAssembler::Assemble(const std::vector<std::string>& targets) {
  index_.entries_.reserve(tree_.entryCount);
  for (size_t t = 0; t < targets.size(); ++t)
    if (tree_.targetNodes[t] >= 0) WalkDirectory(targets[t], tree_.targetNodes[t]);
  LayOutNewestFirst();
  return std::move(index_);
}

uint32_t IndexAssembler::KindOf(std::string_view lowerName, std::string_view folderPath,
                                std::string_view name) {
  const std::string_view ext = ExtensionOfName(lowerName);
  if (auto it = kindCache_.find(ext); it != kindCache_.end()) return it->second;
  std::string path(folderPath);
  path.append(name);
  const uint32_t row = kinds_.RowForExtension(ext, path);
  kindCache_.emplace(std::string(ext), row);
  return row;
}

void IndexAssembler::Append(const FolderListing& listing, const ListedChild& child, uint32_t row,
                            uint32_t kind) {
  AList e;
  e.Time = child.time;
  e.Size = child.size;
  e.DirIndex = row;
  e.KindIndex = kind;
  e.folder = (child.attr & kAttrFolder) != 0;
  e.readOnly = (child.attr & kAttrReadOnly) != 0;
  e.link = (child.attr & kAttrLink) != 0;
  e.LowerOffset = CheckedOffset(lowerNames_.size());
  lowerNames_.append(listing.LowerName(child));
  lowerNames_.push_back('\0');
  if (child.lowerLength == 0) {
    e.nameInSearchArena = 1;
  } else {
    e.NameOffset = CheckedOffset(index_.names_.size());
    index_.names_.append(listing.Name(child));
    index_.names_.push_back('\0');
  }
  index_.entries_.push_back(e);
}

// Pre-order without recursion: a deep tree must not exhaust the call stack.
void IndexAssembler::WalkDirectory(const std::string& target, int32_t node) {
  struct Frame {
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
      {tree_.nodes[node].get(), 0, index_.dirs_.AddTarget(path), targetKind, path.size()});

  while (!stack.empty()) {
    Frame& top = stack.back();
    if (!top.listing || top.next == top.listing->children.size()) {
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

    path.append(listing.Name(child));
    const uint32_t childKind =
        KindOf(listing.LowerName(child), std::string_view(path).substr(0, top.pathLength),
               listing.Name(child));
    path.push_back('/');
    const auto entry = static_cast<uint32_t>(index_.entries_.size() - 1);
    stack.push_back({tree_.nodes[child.folderNode].get(), 0, index_.dirs_.AddFolder(row, entry),
                     childKind, path.size()});
  }
}

void IndexAssembler::LayOutNewestFirst() {
  auto& entries = index_.entries_;
  auto& order = index_.newestFirst_;
  order.resize(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return entries[a].Time > entries[b].Time; });
  auto& arena = index_.searchArena_;
  arena.reserve(lowerNames_.size());
  for (uint32_t e : order) {
    AList& entry = entries[e];
    const char* name = lowerNames_.data() + entry.LowerOffset;
    entry.LowerOffset = static_cast<uint32_t>(arena.size());
    arena.append(name);
    arena.push_back('\0');
    if (entry.nameInSearchArena) entry.NameOffset = entry.LowerOffset;
  }
  std::string().swap(lowerNames_);
  index_.names_.shrink_to_fit();
}

}  // namespace hopp
