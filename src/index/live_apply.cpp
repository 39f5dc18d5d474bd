#include "index/live_apply.h"

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "index/index_assembler.h"
#include "index/index_assembler_tree.h"

namespace hopp {
namespace {

// Where a folder's listing in the new tree comes from: a row of the old index, or a node of a
// tree walked for this batch.
struct Source {
  const WalkedTree* walked = nullptr;  // null: `at` is an old row
  uint32_t at = 0;
};

// One folder whose named children were looked at again: the request and what the walk found.
struct FolderChange {
  const NamedFolder* request;
  int32_t freshNode;  // in the batch's walked tree; -1: the folder could not be listed
};

// The children of every old row, in entry (walk) order.
struct OldChildren {
  std::vector<uint32_t> first;  // by row, into entries; one more than there are rows
  std::vector<uint32_t> entries;
  std::vector<int32_t> rowOfEntry;  // -1: not entered

  explicit OldChildren(const FileIndex& index) {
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
};

// A listing without children has no records to look at: its handles point nowhere.
template <typename F>
void ForEachChild(const WalkedTree& tree, const FolderListing& listing, F&& f) {
  if (listing.children > 0) tree.ForEachChild(listing, std::forward<F>(f));
}

ListedChild RecordOf(const AList& e, bool entered) {
  ListedChild child;
  child.time = e.Time;
  child.size = static_cast<uint64_t>(e.Size);
  child.folder = e.folder;
  child.readOnly = e.readOnly;
  child.link = e.link;
  child.entered = entered;
  return child;
}

// Builds the tree of the new index breadth first, so that every folder's sub-folders get
// consecutive nodes above their parent's, as the walk hands them out.
class TreeBuilder {
 public:
  TreeBuilder(const FileIndex& old, const OldChildren& children, const WalkedTree& fresh,
              const std::unordered_map<uint32_t, FolderChange>& changes)
      : old_(old), children_(children), fresh_(fresh), changes_(changes), writers_(out_) {}

  WalkedTree Build(const std::vector<std::optional<Source>>& targets) {
    nodeOfOldRow.assign(old_.Directories().size(), -1);
    std::deque<std::pair<int32_t, Source>> queue;
    for (const auto& target : targets) {
      if (!target) {
        out_.targetNodes.push_back(-1);
        continue;
      }
      const auto node = static_cast<int32_t>(out_.nodes.size());
      out_.nodes.emplace_back();
      out_.targetNodes.push_back(node);
      queue.emplace_back(node, *target);
    }
    walked.assign(out_.nodes.size(), false);
    while (!queue.empty()) {
      const auto [node, source] = queue.front();
      queue.pop_front();
      Fill(node, source);
      const auto first = static_cast<int32_t>(out_.nodes.size());
      if (!subSources_.empty()) out_.AddSubFolders(node, indexes_, nameHandles_);
      walked.resize(out_.nodes.size(), false);
      for (size_t k = 0; k < subSources_.size(); ++k)
        queue.emplace_back(first + static_cast<int32_t>(k), subSources_[k]);
    }
    return std::move(out_);
  }

  std::vector<int32_t> nodeOfOldRow;
  std::vector<bool> walked;  // by node: listed by this batch's walk

 private:
  void Add(const ListedChild& child, std::string_view name, std::optional<Source> sub) {
    if (sub) {
      indexes_.push_back(static_cast<uint32_t>(entries_.children.size()));
      nameOffsets_.push_back(static_cast<uint32_t>(entries_.names.size()));
      subSources_.push_back(*sub);
    }
    entries_.Add(child, name);
  }

  void Fill(int32_t node, const Source& source) {
    entries_.Clear();
    indexes_.clear();
    nameOffsets_.clear();
    subSources_.clear();
    if (source.walked) {
      walked[static_cast<size_t>(node)] = true;
      FromWalked(*source.walked, source.at);
    } else {
      nodeOfOldRow[source.at] = node;
      FromOld(source.at);
    }
    FolderListing stored;
    WalkedTree::Store(entries_, writers_, stored);
    FolderListing& listing = out_.nodes[static_cast<size_t>(node)];
    listing.children = stored.children;
    listing.records = stored.records;
    listing.names = stored.names;
    nameHandles_.clear();
    for (uint32_t offset : nameOffsets_) nameHandles_.push_back(stored.names + offset);
    out_.entryCount += stored.children;
  }

  void FromWalked(const WalkedTree& tree, uint32_t node) {
    const FolderListing& listing = tree.nodes[node];
    uint32_t subFolder = 0;
    ForEachChild(tree, listing, [&](const ListedChild& child, std::string_view name) {
      std::optional<Source> sub;
      if (child.entered)
        sub = Source{&tree, static_cast<uint32_t>(listing.firstFolder) + subFolder++};
      Add(child, name, sub);
    });
  }

  // The old children, the named ones as the disk holds them now. A named folder that was
  // looked at without its tree keeps the tree it had.
  void FromOld(uint32_t row) {
    const auto change = changes_.find(row);
    std::unordered_map<std::string_view, bool> named;  // name: walked again
    struct Fresh {
      ListedChild child;
      std::optional<Source> sub;
      bool placed = false;
    };
    std::unordered_map<std::string_view, Fresh> fresh;
    std::vector<std::string_view> freshOrder;
    if (change != changes_.end()) {
      for (const NamedChild& child : change->second.request->children)
        named.emplace(child.name, child.walk);
      if (const int32_t at = change->second.freshNode; at >= 0) {
        const FolderListing& listing = fresh_.nodes[static_cast<size_t>(at)];
        uint32_t subFolder = 0;
        ForEachChild(fresh_, listing, [&](const ListedChild& child, std::string_view name) {
          std::optional<Source> sub;
          if (child.entered)
            sub = Source{&fresh_, static_cast<uint32_t>(listing.firstFolder) + subFolder++};
          fresh.emplace(name, Fresh{child, sub});
          freshOrder.push_back(name);
        });
      }
    }
    for (uint32_t k = children_.first[row]; k < children_.first[row + 1]; ++k) {
      const uint32_t entry = children_.entries[k];
      const std::string_view name = old_.Name(entry);
      const int32_t oldRow = children_.rowOfEntry[entry];
      const auto asked = named.find(name);
      if (asked == named.end()) {
        Add(RecordOf(old_[entry], oldRow >= 0), name,
            oldRow >= 0 ? std::optional<Source>(Source{nullptr, static_cast<uint32_t>(oldRow)})
                        : std::nullopt);
        continue;
      }
      const auto now = fresh.find(name);
      if (now == fresh.end()) continue;  // gone, or left out by the rules now
      Fresh& found = now->second;
      found.placed = true;
      ListedChild child = found.child;
      std::optional<Source> sub = found.sub;
      if (!asked->second && oldRow >= 0 && child.folder && !child.link) {
        child.entered = 1;
        sub = Source{nullptr, static_cast<uint32_t>(oldRow)};
      }
      Add(child, name, sub);
    }
    for (const std::string_view name : freshOrder) {
      const Fresh& found = fresh.at(name);
      if (!found.placed) Add(found.child, name, found.sub);
    }
  }

  const FileIndex& old_;
  const OldChildren& children_;
  const WalkedTree& fresh_;
  const std::unordered_map<uint32_t, FolderChange>& changes_;
  WalkedTree out_;
  WalkedTree::Writers writers_;
  FolderEntries entries_;
  std::vector<uint32_t> indexes_, nameOffsets_, nameHandles_;
  std::vector<Source> subSources_;
};

// The on-disk path of every old row, ending with "/".
std::vector<std::string> RowPaths(const FileIndex& index) {
  const DirectoryTable& dirs = index.Directories();
  std::vector<std::string> paths(dirs.size());
  for (uint32_t r = 0; r < dirs.size(); ++r) {  // a parent's row comes before its folders' rows
    if (dirs.IsTarget(r)) {
      paths[r] = dirs.Targets()[dirs.Entry(r)];
    } else {
      paths[r] = paths[dirs.Parent(r)];
      paths[r].append(index.Name(dirs.Entry(r))).push_back('/');
    }
  }
  return paths;
}

bool BelowAny(std::string_view folder, const std::vector<std::string>& targets) {
  for (const auto& target : targets)
    if (IsSameOrBelow(WithoutTrailingSlash(folder), target)) return true;
  return false;
}

}  // namespace

LiveRules RulesOfPlan(const ScanPlan& plan, const ScanOptions& options, unsigned threads) {
  LiveRules rules{plan.targets, plan.exclusions, ExclusionList(plan.exclusions), {}};
  rules.walk.onlyFolders = options.ScanOnlyFolder;
  rules.walk.threads = threads;
  return rules;
}

AppliedBatch ApplyChanges(const FileIndex& old, const ChangeBatch& batch, const LiveRules& rules,
                          KindTable& kinds, WorkerPool& pool) {
  std::unordered_map<std::string_view, uint32_t> rowOfPath;
  const std::vector<std::string> rowPaths = RowPaths(old);
  rowOfPath.reserve(rowPaths.size());
  for (uint32_t r = 0; r < rowPaths.size(); ++r) rowOfPath.emplace(rowPaths[r], r);
  const OldChildren children(old);

  std::vector<std::string> rewalk;
  for (size_t t : batch.TargetsToRewalk())
    if (t < rules.targets.size()) rewalk.push_back(rules.targets[t]);

  // Every named child is looked at again; a folder asked only for its own attributes keeps
  // the tree it had.
  std::vector<NamedFolder> named;
  std::vector<uint32_t> namedRows;
  for (const auto& [folder, names] : batch.FoldersChanged()) {
    const auto it = rowOfPath.find(folder);
    if (it == rowOfPath.end() || BelowAny(folder, rewalk)) continue;  // not entered, or redone
    const uint32_t row = it->second;
    std::unordered_map<std::string_view, bool> enteredBefore;
    for (uint32_t k = children.first[row]; k < children.first[row + 1]; ++k)
      enteredBefore.emplace(old.Name(children.entries[k]),
                            children.rowOfEntry[children.entries[k]] >= 0);
    NamedFolder request{folder, {}};
    for (const auto& [name, check] : names) {
      const auto known = enteredBefore.find(name);
      const bool keepTree =
          check == ChangeBatch::Check::Stat && known != enteredBefore.end() && known->second;
      request.children.push_back({name, !keepTree});
    }
    named.push_back(std::move(request));
    namedRows.push_back(row);
  }
  const WalkedTree fresh = WalkNamedChildren(named, rules.exclusions, rules.walk);
  const WalkedTree rewalked = WalkFolders(rewalk, rules.exclusions, rules.walk);
  std::unordered_map<uint32_t, FolderChange> changes;
  for (size_t i = 0; i < named.size(); ++i)
    changes.emplace(namedRows[i], FolderChange{&named[i], fresh.targetNodes[i]});

  std::vector<std::optional<Source>> targets(rules.targets.size());
  for (size_t t = 0; t < rules.targets.size(); ++t)
    if (const auto it = rowOfPath.find(TargetWithSlash(rules.targets[t])); it != rowOfPath.end())
      targets[t] = Source{nullptr, it->second};
  size_t k = 0;
  for (size_t t : batch.TargetsToRewalk()) {
    if (t >= rules.targets.size()) continue;
    const int32_t node = rewalked.targetNodes[k++];
    targets[t] = node >= 0 ? std::optional<Source>(Source{&rewalked, static_cast<uint32_t>(node)})
                           : std::nullopt;
  }

  TreeBuilder builder(old, children, fresh, changes);
  WalkedTree tree = builder.Build(targets);
  const TreeLayout layout = LayOutTree(tree);
  AppliedBatch result;
  result.rowOfOldRow.assign(rowPaths.size(), -1);
  for (size_t r = 0; r < rowPaths.size(); ++r)
    if (const int32_t node = builder.nodeOfOldRow[r]; node >= 0)
      result.rowOfOldRow[r] = static_cast<int32_t>(layout.row[static_cast<size_t>(node)]);
  for (size_t node = 0; node < tree.nodes.size(); ++node) {
    if (!builder.walked[node]) continue;
    EnteredFolder folder{
        layout.row[node], WalkedFolderPath(tree, rules.targets, static_cast<int32_t>(node)), {}};
    ForEachChild(tree, tree.nodes[node], [&](const ListedChild&, std::string_view name) {
      folder.names.emplace_back(name);
    });
    result.entered.push_back(std::move(folder));
  }
  result.index =
      std::make_shared<FileIndex>(IndexAssembler(tree, kinds, pool, rules.walk.cancel)
                                      .Assemble(rules.targets));  // cancelled: the program ends
  return result;
}

}  // namespace hopp
