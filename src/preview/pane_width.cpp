/*
 * Clamps the wanted pane width between a floor and the room the list leaves.
 */
#include "preview/pane_width.h"

#include <algorithm>

namespace hopp {

int FittedPaneWidth(int wanted, int available, int minPane, int minList) {
  const int roomLeft = available - minList;
  const int narrowest = std::min(minPane, available / 2);
  // The floor wins: with 240 available and minimums 150 and 200, roomLeft is 40 and the result
  // 120.
  return std::max({std::min(wanted, roomLeft), narrowest, 0});
}

}  // namespace hopp
