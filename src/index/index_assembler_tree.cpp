/*
 * Gives each folder of a walked tree a block of entry positions and a directory row, and rebuilds
 * a folder's path from the same tree. LayOutTree first sums the sizes, then places the folders,
 * and FillDirectoryRows turns that layout into rows. The sums and the placing rest on the node
 * numbering: a sub-folder has a higher number than its parent, and the entered sub-folders of one
 * folder are consecutive.
 */
#include "index/index_assembler_tree.h"

#include <algorithm>

#include "base/errors.h"

namespace hopp {

TreeLayout LayOutTree(const WalkedTree& tree) {
  const size_t nodes = tree.nodes.size();
  TreeLayout layout;
  layout.start.assign(nodes, 0);
  layout.row.assign(nodes, 0);
  layout.below.assign(nodes, 0);
  layout.target.assign(nodes, -1);
  std::vector<uint32_t> rowsBelow(nodes, 1);  // rows of the folder and of every one below it
  for (size_t n = nodes; n-- > 0;) {
    const FolderListing& listing = tree.nodes[n];
    // Summed in 64 bits and checked before the cast, so a count too big for 32 bits throws instead
    // of wrapping.
    uint64_t below = listing.children;
    for (uint32_t k = 0; k < listing.folders; ++k) {
      const size_t child = static_cast<size_t>(listing.firstFolder) + k;
      below += layout.below[child];
      rowsBelow[n] += rowsBelow[child];
    }
    if (below >= UINT32_MAX) throw UserError("Too many files to index: the index is full.");
    layout.below[n] = static_cast<uint32_t>(below);
  }
  uint64_t position = 0, row = 0;
  for (size_t t = 0; t < tree.targetNodes.size(); ++t) {
    const int32_t node = tree.targetNodes[t];
    if (node < 0) continue;
    layout.target[static_cast<size_t>(node)] = static_cast<int32_t>(t);
    layout.start[static_cast<size_t>(node)] = static_cast<uint32_t>(position);
    layout.row[static_cast<size_t>(node)] = static_cast<uint32_t>(row);
    position += layout.below[static_cast<size_t>(node)];
    row += rowsBelow[static_cast<size_t>(node)];
    if (position >= UINT32_MAX) throw UserError("Too many files to index: the index is full.");
  }
  layout.entries = position;
  layout.rows = row;
  for (size_t n = 0; n < nodes; ++n) {
    const FolderListing& listing = tree.nodes[n];
    uint32_t entriesBefore = 0, rowsBefore = 0;  // below the earlier sub-folders
    for (uint32_t k = 0; k < listing.folders; ++k) {
      const size_t child = static_cast<size_t>(listing.firstFolder) + k;
      // A sub-folder's entry lies past its earlier siblings and all that is below them. With start
      // 0 and the children a, b (a folder of two files), c and d (an empty folder), b is entry 1
      // and starts at 2, while d is entry 0 + 3 + 2 = 5 and starts at 6.
      const uint32_t entry = layout.start[n] + tree.nodes[child].indexInParent + entriesBefore;
      layout.start[child] = entry + 1;
      layout.row[child] = layout.row[n] + 1 + rowsBefore;
      entriesBefore += layout.below[child];
      rowsBefore += rowsBelow[child];
    }
  }
  return layout;
}

void FillDirectoryRows(const WalkedTree& tree, const TreeLayout& layout,
                       const std::vector<std::string>& targets, DirectoryTable& dirs) {
  std::vector<std::string> walked;
  for (size_t t = 0; t < targets.size(); ++t)
    if (tree.targetNodes[t] >= 0) walked.push_back(TargetWithSlash(targets[t]));
  dirs.ResetRows(layout.rows, std::move(walked));
  uint32_t walkedTarget = 0;
  for (size_t n = 0; n < tree.nodes.size(); ++n) {
    // A folder's own entry is the one before its start, even when the folder is empty. The target
    // index counts walked targets in node order, so their nodes have to come in target order to
    // match `walked`.
    if (layout.target[n] >= 0)
      dirs.SetTargetRow(layout.row[n], walkedTarget++);
    else
      dirs.SetFolderRow(layout.row[n], layout.start[n] - 1);
  }
}

std::string WalkedFolderPath(const WalkedTree& tree, const std::vector<std::string>& targets,
                             int32_t node) {
  std::vector<std::string_view> names;
  // Names are gathered innermost first, hence the reversed loop below. The node reached at the top
  // has to be in targetNodes, as the search result is used unchecked.
  while (tree.nodes[static_cast<size_t>(node)].parent >= 0) {
    names.push_back(tree.NameAt(tree.nodes[static_cast<size_t>(node)].name));
    node = tree.nodes[static_cast<size_t>(node)].parent;
  }
  const auto target = std::find(tree.targetNodes.begin(), tree.targetNodes.end(), node);
  std::string path =
      TargetWithSlash(targets[static_cast<size_t>(target - tree.targetNodes.begin())]);
  for (auto it = names.rbegin(); it != names.rend(); ++it) path.append(*it).push_back('/');
  return path;
}

}  // namespace hopp
