#include "index/live_apply.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "index/index_assembler.h"

namespace hopp {
namespace {

using NodeOfPath = std::unordered_map<std::string_view, int32_t>;

void AppendChild(FolderListing& out, const FolderListing& from, ListedChild child) {
  const std::string_view name = from.Name(child);
  const std::string_view lower = from.LowerName(child);
  child.nameOffset = static_cast<uint32_t>(out.names.size());
  out.names.append(name);
  if (child.lowerLength != 0) out.names.append(lower);
  out.children.push_back(child);
}

// The listings that would have made `index`: node r holds DirectoryTable row r.
WalkedTree TreeOfIndex(const FileIndex& index, std::vector<std::string>& rowPaths) {
  const DirectoryTable& dirs = index.Directories();
  const size_t rows = dirs.size();
  WalkedTree tree;
  tree.nodes.resize(rows);
  for (auto& node : tree.nodes) node = std::make_unique<FolderListing>();
  std::vector<int32_t> rowOfEntry(index.size(), -1);
  for (uint32_t r = 0; r < rows; ++r)
    if (!dirs.IsTarget(r)) rowOfEntry[dirs.Entry(r)] = static_cast<int32_t>(r);
  for (uint32_t i = 0; i < index.size(); ++i) {
    const AList& e = index[i];
    FolderListing& listing = *tree.nodes[e.DirIndex];
    const std::string_view name = index.Name(i);
    ListedChild child;
    child.time = e.Time;
    child.size = e.Size;
    child.attr = e.Attr();
    child.folderNode = rowOfEntry[i];
    child.nameOffset = static_cast<uint32_t>(listing.names.size());
    child.nameLength = static_cast<uint16_t>(name.size());
    listing.names.append(name);
    const size_t lowerStart = listing.names.size();
    index.AppendLowerName(listing.names, i);
    const std::string_view lower(listing.names.data() + lowerStart,
                                 listing.names.size() - lowerStart);
    if (lower == name)
      listing.names.resize(lowerStart);
    else
      child.lowerLength = static_cast<uint16_t>(lower.size());
    listing.children.push_back(child);
  }
  tree.entryCount = index.size();
  rowPaths.resize(rows);
  for (uint32_t r = 0; r < rows; ++r) {  // a parent's row comes before its folders' rows
    if (dirs.IsTarget(r)) {
      rowPaths[r] = dirs.Targets()[dirs.Entry(r)];
    } else {
      rowPaths[r] = rowPaths[dirs.Parent(r)];
      rowPaths[r].append(index.Name(dirs.Entry(r))).push_back('/');
    }
  }
  return tree;
}

std::string TargetKey(const std::string& target) {
  return target == "/" ? target : target + "/";
}

// Moves `from`'s listings behind `into`'s; returns the node number of from's node 0.
int32_t Graft(WalkedTree& into, WalkedTree& from) {
  const auto offset = static_cast<int32_t>(into.nodes.size());
  for (auto& node : from.nodes) {
    if (node)
      for (ListedChild& child : node->children)
        if (child.folderNode >= 0) child.folderNode += offset;
    into.nodes.push_back(std::move(node));
  }
  into.entryCount += from.entryCount;
  return offset;
}

// The folder's listing with the named children replaced by what the disk holds now. A folder
// that was looked at again without its tree (kUnwalkedFolder) keeps the tree it had.
void Splice(WalkedTree& tree, int32_t node, const NamedFolder& named, int32_t freshNode) {
  const FolderListing& old = *tree.nodes[node];
  const FolderListing* fresh = freshNode >= 0 ? tree.nodes[freshNode].get() : nullptr;
  std::unordered_set<std::string_view> touched;
  for (const NamedChild& child : named.children) touched.insert(child.name);
  std::unordered_map<std::string_view, size_t> freshByName;
  if (fresh)
    for (size_t c = 0; c < fresh->children.size(); ++c)
      freshByName.emplace(fresh->Name(fresh->children[c]), c);
  std::vector<bool> placed(fresh ? fresh->children.size() : 0);

  auto out = std::make_unique<FolderListing>();
  out->children.reserve(old.children.size() + placed.size());
  for (const ListedChild& child : old.children) {
    const std::string_view name = old.Name(child);
    if (!touched.contains(name)) {
      AppendChild(*out, old, child);
      continue;
    }
    const auto it = freshByName.find(name);
    if (it == freshByName.end()) continue;  // gone, or left out by the rules now
    ListedChild now = fresh->children[it->second];
    if (now.folderNode == kUnwalkedFolder) now.folderNode = child.folderNode;
    AppendChild(*out, *fresh, now);
    placed[it->second] = true;
  }
  for (size_t c = 0; c < placed.size(); ++c) {
    if (placed[c]) continue;
    ListedChild now = fresh->children[c];
    if (now.folderNode == kUnwalkedFolder) now.folderNode = -1;  // not listed before: not asked
    AppendChild(*out, *fresh, now);
  }
  tree.nodes[node] = std::move(out);
}

// DirectoryTable rows in the order IndexAssembler lays them out (pre-order, targets in order),
// and the folders that were not in the old index with their paths and names.
std::vector<int32_t> RowsOfNodes(const WalkedTree& tree, const std::vector<std::string>& targets,
                                 size_t oldNodes, std::vector<EnteredFolder>& entered) {
  std::vector<int32_t> rowOfNode(tree.nodes.size(), -1);
  uint32_t nextRow = 0;
  struct Frame {
    int32_t node;
    size_t next;
    size_t pathLength;
  };
  std::string path;
  auto enter = [&](int32_t node) {
    rowOfNode[node] = static_cast<int32_t>(nextRow);
    if (static_cast<size_t>(node) < oldNodes) return;
    EnteredFolder folder{nextRow, path, {}};
    for (const ListedChild& child : tree.nodes[node]->children)
      folder.names.emplace_back(tree.nodes[node]->Name(child));
    entered.push_back(std::move(folder));
  };
  for (size_t t = 0; t < targets.size(); ++t) {
    const int32_t root = tree.targetNodes[t];
    if (root < 0) continue;
    path = TargetKey(targets[t]);
    enter(root);
    ++nextRow;
    std::vector<Frame> stack{{root, 0, path.size()}};
    while (!stack.empty()) {
      Frame& top = stack.back();
      const FolderListing& listing = *tree.nodes[top.node];
      if (top.next == listing.children.size()) {
        stack.pop_back();
        continue;
      }
      const ListedChild& child = listing.children[top.next++];
      if (child.folderNode < 0) continue;
      path.resize(top.pathLength);
      path.append(listing.Name(child)).push_back('/');
      enter(child.folderNode);
      ++nextRow;
      stack.push_back({child.folderNode, 0, path.size()});
    }
  }
  return rowOfNode;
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
  std::vector<std::string> rowPaths;
  WalkedTree tree = TreeOfIndex(old, rowPaths);
  const size_t oldRows = rowPaths.size();
  NodeOfPath nodeOfPath;
  nodeOfPath.reserve(oldRows);
  for (size_t r = 0; r < oldRows; ++r) nodeOfPath.emplace(rowPaths[r], static_cast<int32_t>(r));
  tree.targetNodes.assign(rules.targets.size(), -1);
  for (size_t t = 0; t < rules.targets.size(); ++t)
    if (auto it = nodeOfPath.find(TargetKey(rules.targets[t])); it != nodeOfPath.end())
      tree.targetNodes[t] = it->second;

  std::vector<std::string> rewalk;
  for (size_t t : batch.TargetsToRewalk())
    if (t < rules.targets.size()) rewalk.push_back(rules.targets[t]);

  std::vector<NamedFolder> named;
  std::vector<int32_t> namedNodes;
  for (const auto& [folder, names] : batch.FoldersChanged()) {
    const auto it = nodeOfPath.find(folder);
    if (it == nodeOfPath.end() || BelowAny(folder, rewalk)) continue;  // not entered, or redone
    const FolderListing& listing = *tree.nodes[it->second];
    std::unordered_map<std::string_view, int32_t> folderNodeOf;
    for (const ListedChild& child : listing.children)
      folderNodeOf.emplace(listing.Name(child), child.folderNode);
    NamedFolder request{folder, {}};
    for (const auto& [name, check] : names) {
      const auto known = folderNodeOf.find(name);
      const bool keepTree =
          check == ChangeBatch::Check::Stat && known != folderNodeOf.end() && known->second >= 0;
      request.children.push_back({name, !keepTree});
    }
    named.push_back(std::move(request));
    namedNodes.push_back(it->second);
  }

  WalkedTree fresh = WalkNamedChildren(named, rules.exclusions, rules.walk);
  const int32_t freshOffset = Graft(tree, fresh);
  for (size_t i = 0; i < named.size(); ++i) {
    const int32_t freshNode = fresh.targetNodes[i];
    Splice(tree, namedNodes[i], named[i], freshNode >= 0 ? freshNode + freshOffset : -1);
  }
  WalkedTree rewalked = WalkFolders(rewalk, rules.exclusions, rules.walk);
  const int32_t rewalkOffset = Graft(tree, rewalked);
  size_t k = 0;
  for (size_t t : batch.TargetsToRewalk()) {
    if (t >= rules.targets.size()) continue;
    const int32_t node = rewalked.targetNodes[k++];
    tree.targetNodes[t] = node >= 0 ? node + rewalkOffset : -1;
  }

  AppliedBatch result;
  const std::vector<int32_t> rowOfNode = RowsOfNodes(tree, rules.targets, oldRows, result.entered);
  result.rowOfOldRow.assign(rowOfNode.begin(), rowOfNode.begin() + static_cast<long>(oldRows));
  nodeOfPath.clear();
  std::vector<std::string>().swap(rowPaths);
  result.index =
      std::make_shared<FileIndex>(IndexAssembler(tree, kinds, pool).Assemble(rules.targets));
  return result;
}

}  // namespace hopp
