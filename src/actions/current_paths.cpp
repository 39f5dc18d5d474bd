/*
 * Turns the window's selection into on-disk paths, looking up result rows through the hit list and
 * taking the location list's path as it stands.
 */
#include "actions/current_paths.h"

#include "actions/hit_path.h"

namespace hopp {

std::vector<std::string> CurrentPaths(const ActionSelection& selection) {
  switch (selection.focus) {
    case ActionFocus::ResultList:
      if (selection.index == nullptr || selection.hits == nullptr) return {};
      return SelectedHitPaths(*selection.index, *selection.hits, selection.pageStart,
                              selection.selectedRows);
    case ActionFocus::LocationList:
      // Avoids returning a list that holds one empty path.
      if (selection.locationPath.empty()) return {};
      return {selection.locationPath};
    case ActionFocus::None:
      break;
  }
  return {};
}

}  // namespace hopp
