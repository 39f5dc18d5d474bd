#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "index/directory_table.h"
#include "index/folder_walk.h"

namespace hopp {

// Where every walked folder goes in the pre-order layout, computed from the listings' sizes
// alone, so that the folders can then be laid out in any order, on any thread.
struct TreeLayout {
  std::vector<uint32_t> start;  // by node: position of its first child
  std::vector<uint32_t> row;    // by node: its DirectoryTable row
  std::vector<uint32_t> below;  // by node: entries below it, at every depth
  std::vector<int32_t> target;  // by node: its index in the targets, -1 below a target
  size_t entries = 0;
  size_t rows = 0;
};

// Counts the listings bottom-up (a sub-folder's node is above its parent's), then hands out
// positions and rows top-down; every target that is walked takes its place in order.
TreeLayout LayOutTree(const WalkedTree& tree);

// The folder rows of the layout: each target's path, each folder's parent row and entry.
void FillDirectoryRows(const WalkedTree& tree, const TreeLayout& layout,
                       const std::vector<std::string>& targets, DirectoryTable& dirs);

// The path of a walked folder as on disk, ending with "/".
std::string WalkedFolderPath(const WalkedTree& tree, const std::vector<std::string>& targets,
                             int32_t node);

// A target as the directory table and paths show it: with one trailing "/".
inline std::string TargetWithSlash(const std::string& target) {
  return target == "/" ? target : target + "/";
}

}  // namespace hopp
