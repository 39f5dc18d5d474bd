#pragma once
#include <string>
#include <vector>

#include "index/file_index.h"
#include "search/query.h"

namespace hopp {

// The part of the window whose selection the file actions act on.
enum class ActionFocus { None, ResultList, LocationList };

// What the window shows selected where the focus is: the selected rows of the result list
// (rows of the page that starts at hit `pageStart`) or the one line of the location list.
struct ActionSelection {
  ActionFocus focus = ActionFocus::None;
  const FileIndex* index = nullptr;
  const HitList* hits = nullptr;
  size_t pageStart = 0;
  std::vector<size_t> selectedRows;
  std::string locationPath;
};

// The on-disk paths that Copy, Cut, Copy FileName, Send To, Delete, drags and command lines
// act on: the selected hits top first, or the location list's path (none when it is empty).
std::vector<std::string> CurrentPaths(const ActionSelection& selection);

}  // namespace hopp
