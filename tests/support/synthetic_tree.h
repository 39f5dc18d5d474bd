#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "base/text_case.h"
#include "index/entry.h"
#include "index/folder_walk.h"

namespace hopp::test {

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
  WalkedTree tree;
  tree.nodes.push_back(std::make_unique<FolderListing>());
  tree.targetNodes.push_back(0);
  std::vector<int32_t> open{0};  // folders that may still receive children
  while (tree.entryCount < entries) {
    const int32_t node = open[pick(open.size())];
    FolderListing& listing = *tree.nodes[static_cast<size_t>(node)];
    const bool folder = pick(10) == 0;
    std::string name =
        std::string(kWords[pick(std::size(kWords))]) + kWords[pick(std::size(kWords))];
    name += std::to_string(pick(300));
    if (!folder) name += kExts[pick(std::size(kExts))];
    ListedChild child;
    child.time = 1'600'000'000'000'000'000 + static_cast<int64_t>(pick(5000)) * 1'000'000'000;
    child.size = folder ? 0 : static_cast<int64_t>(pick(1 << 20));
    child.attr = folder ? kAttrFolder : (pick(50) == 0 ? kAttrReadOnly : 0);
    child.nameOffset = static_cast<uint32_t>(listing.names.size());
    child.nameLength = static_cast<uint16_t>(name.size());
    listing.names += name;
    const std::string lower = LowerCase(name);
    if (lower != name) {
      child.lowerLength = static_cast<uint16_t>(lower.size());
      listing.names += lower;
    }
    if (folder) {
      child.folderNode = static_cast<int32_t>(tree.nodes.size());
      tree.nodes.push_back(std::make_unique<FolderListing>());
      open.push_back(child.folderNode);
    }
    // `listing` stays valid: the nodes are owned through pointers.
    listing.children.push_back(child);
    ++tree.entryCount;
  }
  return tree;
}

}  // namespace hopp::test
