/*
 * Builds a new index from an old one and a batch of changes. Changed folders are resolved to rows
 * of the old index, their named children are looked at again on disk, and targets marked for it
 * are walked whole. Walked trees, trees kept from the old index and trees of renamed folders then
 * meet in IndexPatch as sources, with ChangedListing giving the children of a row marked changed.
 * Many steps hold string views and pointers into the old index, the batch and the walked trees, so
 * these must stay alive until Build returns.
 */
#include "index/live_apply.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "index/index_assembler_tree.h"
#include "index/index_patch.h"

namespace hopp {
namespace {

// One folder whose named children were looked at again: the request and what the walk found.
struct FolderChange {
  // Points into the vector `named` of ApplyChanges, which must not grow once these are made.
  const NamedFolder* request;
  int32_t freshNode;  // in the batch's walked tree; -1: the folder could not be listed
  std::unordered_map<std::string_view, uint32_t> carriedFrom;  // name: the old row it was
};

// The children an old row holds now: the unnamed ones as they were, the named ones as the disk
// holds them now, in their old places, then the new names. A named folder that was looked at
// without its tree keeps the tree it had; a folder renamed into it takes the tree it had there.
class ChangedListing {
 public:
  ChangedListing(const FileIndex& old, const RowChildren& children, const WalkedTree& fresh,
                 const std::unordered_map<uint32_t, FolderChange>& changes)
      : old_(old), children_(children), fresh_(fresh), changes_(changes) {}

  // Throws for a row without an entry in `changes_`, so each row passed to MarkChanged needs one.
  void operator()(uint32_t row, std::vector<PatchChild>& out) const {
    const FolderChange& change = changes_.at(row);
    std::unordered_map<std::string_view, bool> named;  // name: walked again
    for (const NamedChild& child : change.request->children) named.emplace(child.name, child.walk);
    std::unordered_map<std::string_view, PatchChild> fresh;
    std::vector<std::string_view> freshOrder;
    if (change.freshNode >= 0) {
      const FolderListing& listing = fresh_.nodes[static_cast<size_t>(change.freshNode)];
      // Only entered folders have a node, numbered in listing order from firstFolder. With
      // firstFolder 10 and the children a (entered), b (a file) and c (entered), a gets node 10
      // and c node 11.
      uint32_t subFolder = 0;
      fresh_.ForEachChild(listing, [&](const ListedChild& record, std::string_view name) {
        PatchChild child;
        child.record = record;
        child.name = name;
        if (record.entered)
          child.sub =
              PatchSource{&fresh_, static_cast<uint32_t>(listing.firstFolder) + subFolder++};
        fresh.emplace(name, child);
        freshOrder.push_back(name);
      });
    }
    for (uint32_t k = children_.first[row]; k < children_.first[row + 1]; ++k) {
      const uint32_t entry = children_.entries[k];
      const std::string_view name = old_.Name(entry);
      const int32_t oldRow = children_.rowOfEntry[entry];
      const auto asked = named.find(name);
      if (asked == named.end()) {
        // The batch says nothing of this name: the child refers to its old entry, and a null tree
        // in its source stands for the old index.
        PatchChild child;
        child.oldEntry = entry;
        if (oldRow >= 0) child.sub = PatchSource{nullptr, static_cast<uint32_t>(oldRow)};
        out.push_back(child);
        continue;
      }
      const auto now = fresh.find(name);
      if (now == fresh.end()) continue;  // gone, or left out by the rules now
      PatchChild child = now->second;
      // Only the name in the value is emptied, after the copy was taken. The map's key stays, so
      // the last loop still finds the record and sees that it was placed.
      now->second.name = {};  // placed
      // Such a child was not walked, so its record does not say entered, and its tree must be
      // joined on here. A name that is now a file or a link must not inherit the tree.
      if (!asked->second && oldRow >= 0 && child.record.folder && !child.record.link) {
        child.record.entered = 1;
        child.sub = PatchSource{nullptr, static_cast<uint32_t>(oldRow)};
      }
      CarryIn(change, child);
      out.push_back(child);
    }
    for (const std::string_view name : freshOrder) {
      PatchChild child = fresh.at(name);
      if (child.name.empty()) continue;  // placed
      CarryIn(change, child);
      out.push_back(child);
    }
  }

 private:
  // Runs after the other sources are chosen and overrides them, so a renamed folder that replaces
  // one of the same name brings its own tree. The third field sets this source apart from a tree
  // kept in place.
  static void CarryIn(const FolderChange& change, PatchChild& child) {
    const auto from = change.carriedFrom.find(child.name);
    if (from == change.carriedFrom.end() || !child.record.folder || child.record.link) return;
    child.record.entered = 1;
    child.sub = PatchSource{nullptr, from->second, true};
  }

  const FileIndex& old_;
  const RowChildren& children_;
  const WalkedTree& fresh_;
  const std::unordered_map<uint32_t, FolderChange>& changes_;
};

// The old row of a folder path ending with "/", found name by name from its target.
std::optional<uint32_t> RowOfPath(const FileIndex& index, const RowChildren& children,
                                  std::string_view path) {
  const DirectoryTable& dirs = index.Directories();
  std::optional<uint32_t> found;
  size_t foundTarget = 0;
  for (uint32_t r = 0; r < dirs.size(); ++r) {
    // Targets may lie in one another, and the longest one from which the path resolves wins. For
    // "/a/b/c/" both "/a/" and "/a/b/" match; if both resolve, the row found from "/a/b/" is
    // returned.
    if (!dirs.IsTarget(r)) continue;
    const std::string& target = dirs.Targets()[dirs.Entry(r)];
    if (!path.starts_with(target) || (found && target.size() <= foundTarget)) continue;
    uint32_t row = r;
    bool resolved = true;
    // From the target "/a/", the path "/a/b/c/" leaves "b/c/": the first round looks for "b", the
    // second for "c". When nothing is left at the start, the target's own row is the answer.
    for (std::string_view rest = path.substr(target.size()); !rest.empty() && resolved;) {
      const size_t slash = rest.find('/');
      const std::string_view name = rest.substr(0, slash);
      rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
      resolved = false;
      for (uint32_t k = children.first[row]; k < children.first[row + 1]; ++k) {
        const uint32_t entry = children.entries[k];
        // A folder that is listed but was not entered has no row, so a path through it does not
        // resolve.
        if (children.rowOfEntry[entry] >= 0 && index.Name(entry) == name) {
          row = static_cast<uint32_t>(children.rowOfEntry[entry]);
          resolved = true;
          break;
        }
      }
    }
    if (resolved) {
      found = row;
      foundTarget = target.size();
    }
  }
  return found;
}

// `folder` ends with "/", which is cut off so that a target's own folder counts as well.
bool BelowAny(std::string_view folder, const std::vector<std::string>& targets) {
  for (const auto& target : targets)
    if (IsSameOrBelow(WithoutTrailingSlash(folder), target)) return true;
  return false;
}

// Both rows are rows of the old index: the renamed folder itself and the folder it now lies in.
// The name is a view into the batch.
struct Carry {
  uint32_t fromRow, toRow;
  std::string_view toName;
};

// The folders renamed within the targets whose trees can go along as they were: nothing in
// them changed meanwhile, and no exclusion lies in them at either place.
std::vector<Carry> Carries(const FileIndex& old, const RowChildren& children,
                           const ChangeBatch& batch, const LiveRules& rules,
                           const std::vector<std::string>& rewalk, const IndexPatch& patch) {
  std::vector<Carry> carries;
  std::unordered_set<uint32_t> taken;
  for (const auto& moved : batch.Moves()) {
    const std::string& to = moved.first;  // a plain name: a lambda below takes it
    const ChangeBatch::Move& move = moved.second;
    // A target walked whole gets its tree from that walk.
    if (BelowAny(move.fromFolder, rewalk) || BelowAny(move.toFolder, rewalk)) continue;
    const std::optional<uint32_t> fromParent = RowOfPath(old, children, move.fromFolder);
    const std::optional<uint32_t> toRow = RowOfPath(old, children, move.toFolder);
    if (!fromParent || !toRow) continue;
    std::optional<uint32_t> fromRow;
    for (uint32_t k = children.first[*fromParent]; k < children.first[*fromParent + 1]; ++k)
      if (const uint32_t entry = children.entries[k];
          children.rowOfEntry[entry] >= 0 && old.Name(entry) == move.fromName)
        fromRow = static_cast<uint32_t>(children.rowOfEntry[entry]);
    // The changed rows must be marked in the patch before this is asked. `taken` lets an old row
    // be carried only once, even if two moves name it.
    if (!fromRow || patch.IsDirty(*fromRow) || !taken.insert(*fromRow).second) continue;
    const std::string from = move.fromFolder + move.fromName;
    // An exclusion at the old place left a gap in the old tree, and one at the new place demands a
    // gap there. Either way the old tree would not match what a walk finds at the new place.
    const bool excludedInside = std::any_of(
        rules.excluded.begin(), rules.excluded.end(),
        [&](const std::string& e) { return IsSameOrBelow(e, from) || IsSameOrBelow(e, to); });
    if (!excludedInside) carries.push_back({*fromRow, *toRow, move.toName});
  }
  return carries;
}

}  // namespace

// walkStarted stays empty here.
LiveRules RulesOfPlan(const ScanPlan& plan, const ScanOptions& options, unsigned threads) {
  LiveRules rules{plan.targets, plan.exclusions, ExclusionList(plan.exclusions), {}, {}};
  rules.walk.onlyFolders = options.ScanOnlyFolder;
  rules.walk.threads = threads;
  return rules;
}

AppliedBatch ApplyChanges(const FileIndex& old, const ChangeBatch& batch, const LiveRules& rules,
                          KindTable& kinds, WorkerPool& pool) {
  const RowChildren children(old);
  std::vector<std::string> rewalk;
  for (size_t t : batch.TargetsToRewalk())
    if (t < rules.targets.size()) rewalk.push_back(rules.targets[t]);

  // Every named child is looked at again; a folder asked only for its own attributes keeps
  // the tree it had.
  std::vector<NamedFolder> named;
  // Runs parallel to `named`: the same position means the same folder.
  std::vector<uint32_t> namedRows;
  for (const auto& [folder, names] : batch.FoldersChanged()) {
    if (BelowAny(folder, rewalk)) continue;  // redone whole
    const std::optional<uint32_t> found = RowOfPath(old, children, folder);
    if (!found) continue;  // not entered
    const uint32_t row = *found;
    std::unordered_map<std::string_view, bool> enteredBefore;
    for (uint32_t k = children.first[row]; k < children.first[row + 1]; ++k)
      enteredBefore.emplace(old.Name(children.entries[k]),
                            children.rowOfEntry[children.entries[k]] >= 0);
    NamedFolder request{folder, {}};
    for (const auto& [name, check] : names) {
      const auto known = enteredBefore.find(name);
      // With Stat, a folder entered before is only recorded again. With Fresh, or for a name that
      // had no row, the child is walked.
      const bool keepTree =
          check == ChangeBatch::Check::Stat && known != enteredBefore.end() && known->second;
      request.children.push_back({name, !keepTree});
    }
    named.push_back(std::move(request));
    namedRows.push_back(row);
  }
  // Every changed row is marked before Carries runs, since that asks the patch which rows are
  // dirty.
  IndexPatch patch(old, children, kinds, pool);
  for (const uint32_t row : namedRows) patch.MarkChanged(row);
  const std::vector<Carry> carries = Carries(old, children, batch, rules, rewalk, patch);
  std::unordered_map<uint32_t, size_t> requestOfRow;
  for (size_t i = 0; i < named.size(); ++i) requestOfRow.emplace(namedRows[i], i);
  for (const Carry& carry : carries) {  // recorded, not walked
    const auto request = requestOfRow.find(carry.toRow);
    if (request == requestOfRow.end()) continue;
    // This has to happen before WalkNamedChildren, or the renamed folder would be walked although
    // its old tree is used.
    for (NamedChild& child : named[request->second].children)
      if (child.name == carry.toName) child.walk = false;
  }
  const WalkedTree fresh = WalkNamedChildren(named, rules.exclusions, rules.walk);
  const WalkedTree rewalked = WalkFolders(rewalk, rules.exclusions, rules.walk);
  std::unordered_map<uint32_t, FolderChange> changes;
  for (size_t i = 0; i < named.size(); ++i)
    changes.emplace(namedRows[i], FolderChange{&named[i], fresh.targetNodes[i], {}});
  for (const Carry& carry : carries)
    if (const auto change = changes.find(carry.toRow); change != changes.end())
      change->second.carriedFrom.emplace(carry.toName, carry.fromRow);

  const DirectoryTable& dirs = old.Directories();
  // Each target starts out with its old row, and a rewalked one is replaced below. An empty source
  // means there is no tree for that target, as when its folder could not be listed.
  std::vector<std::optional<PatchSource>> targets(rules.targets.size());
  for (uint32_t r = 0; r < dirs.size(); ++r) {
    if (!dirs.IsTarget(r)) continue;
    for (size_t t = 0; t < rules.targets.size(); ++t)
      if (TargetWithSlash(rules.targets[t]) == dirs.Targets()[dirs.Entry(r)])
        targets[t] = PatchSource{nullptr, r};
  }
  size_t k = 0;
  // `k` counts only the targets that went into `rewalk`, so this loop must filter exactly as the
  // one that filled it. If 1 and 3 are rewalked, targetNodes[0] belongs to target 1 and
  // targetNodes[1] to target 3.
  for (size_t t : batch.TargetsToRewalk()) {
    if (t >= rules.targets.size()) continue;
    const int32_t node = rewalked.targetNodes[k++];
    targets[t] =
        node >= 0 ? std::optional<PatchSource>(PatchSource{&rewalked, static_cast<uint32_t>(node)})
                  : std::nullopt;
  }

  AppliedBatch result;
  result.index = std::make_shared<FileIndex>(
      patch.Build(targets, rules.targets, ChangedListing(old, children, fresh, changes)));
  result.rowOfOldRow = std::move(patch.rowOfOldRow);
  for (const IndexPatch::WalkedFolder& walked : patch.walkedFolders) {
    // The row is one of the new index, so the path is asked there. Names and records are copied
    // because the walked trees end with this function.
    EnteredFolder folder{walked.row, result.index->FolderPath(walked.row), {}, {}};
    walked.tree->ForEachChild(walked.tree->nodes[walked.node],
                              [&](const ListedChild& record, std::string_view name) {
                                folder.names.emplace_back(name);
                                folder.records.push_back(record);
                              });
    result.entered.push_back(std::move(folder));
  }
  return result;
}

}  // namespace hopp
