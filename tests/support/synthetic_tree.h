#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "index/entry.h"
#include "index/folder_walk.h"

namespace hopp::test {

// One folder of a tree made in memory: its entries, and for each sub-folder its folder's index.
struct SyntheticFolder {
  FolderEntries entries;
  std::vector<int32_t> subFolders;  // by child: index of its SyntheticFolder, -1 for none
};

// Stores made-up folders as a walk would: folder 0 is the target, and every folder's entered
// sub-folders become consecutive nodes, in listing order.
inline WalkedTree WalkedTreeOf(const std::vector<SyntheticFolder>& folders) {
  WalkedTree tree;
  WalkedTree::Writers writers(tree);
  tree.nodes.emplace_back();
  tree.targetNodes.push_back(0);
  std::vector<int32_t> folderOfNode{0};
  for (size_t node = 0; node < tree.nodes.size(); ++node) {
    const SyntheticFolder& folder = folders[static_cast<size_t>(folderOfNode[node])];
    FolderListing stored;
    WalkedTree::Store(folder.entries, writers, stored);
    tree.nodes[node].children = stored.children;
    tree.nodes[node].records = stored.records;
    tree.nodes[node].names = stored.names;
    tree.entryCount += stored.children;
    std::vector<uint32_t> indexes, nameHandles;
    uint32_t nameOffset = 0;
    for (uint32_t i = 0; i < folder.entries.children.size(); ++i) {
      if (folder.subFolders[i] >= 0) {
        indexes.push_back(i);
        nameHandles.push_back(stored.names + nameOffset);
        folderOfNode.push_back(folder.subFolders[i]);
      }
      nameOffset += static_cast<unsigned char>(folder.entries.names[nameOffset]) + 1;
    }
    if (!indexes.empty()) tree.AddSubFolders(static_cast<int32_t>(node), indexes, nameHandles);
  }
  return tree;
}

// A walk's result made in memory, large enough for the engine's partitioned paths: folders
// nested a few deep, names from a small mixed-case vocabulary (so that words recur in names and
// in folder paths), times with many ties. The same seed gives the same tree.
inline WalkedTree SyntheticWalk(size_t entries, uint32_t seed = 1) {
  // Case that differs in ASCII only, in other letters only, in both; bytes that are not UTF-8
  // ("caf\xe9"); a Kelvin sign, which lowers to the one byte "k".
  static const char* const kWords[] = {"Report", "build", "DATA",    "notes",   "Ärger",
                                       "img_",   "draft", "x",       "Über",    "Final",
                                       "log",    "日本",  "CAF\xe9", "\u212AB", "\xffK"};
  static const char* const kExts[] = {".txt", ".TXT", ".md", "", ".tar.gz", ".Jpg"};
  std::mt19937 random(seed);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<SyntheticFolder> folders(1);
  for (size_t made = 0; made < entries; ++made) {
    const size_t parent = pick(folders.size());
    const bool folder = pick(10) == 0;
    std::string name =
        std::string(kWords[pick(std::size(kWords))]) + kWords[pick(std::size(kWords))];
    name += std::to_string(pick(300));
    if (!folder) name += kExts[pick(std::size(kExts))];
    ListedChild child;
    child.time = 1'600'000'000'000'000'000 + static_cast<int64_t>(pick(5000)) * 1'000'000'000;
    child.size = folder ? 0 : pick(1 << 20);
    child.folder = folder;
    child.readOnly = !folder && pick(50) == 0;
    child.entered = folder;
    folders[parent].entries.Add(child, name);
    folders[parent].subFolders.push_back(folder ? static_cast<int32_t>(folders.size()) : -1);
    if (folder) folders.emplace_back();  // `parent` is an index: growing the vector is safe
  }
  return WalkedTreeOf(folders);
}

}  // namespace hopp::test
