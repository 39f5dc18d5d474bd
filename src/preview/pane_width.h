#pragma once

namespace hopp {

// The preview pane's width beside the result list, in a splitter `available` pixels wide (its
// handle left out): the width the user gave the pane, but the list keeps `minList` pixels; where
// there is no room for both minimums, each side gets half.
int FittedPaneWidth(int wanted, int available, int minPane, int minList);

}  // namespace hopp
