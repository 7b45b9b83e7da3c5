// Who gives way in a chart's title row: the legend's names and numbers at the left come first,
// the command buttons at the right take what is left. While the legend needs their room, the
// buttons hide whole, one after another in the order the chart gives (the least used, or those
// with a key of their own, first); the last of that order never hides, and what a legend wider
// still does with the rest of its items (rows below, or a cut at its right end) is its own.
// Pure arithmetic, any thread.
#pragma once

#include <vector>

namespace title_row_room {

// A hidden button comes back only when the legend leaves this much room to spare beside it, so
// that numbers growing or shrinking by a digit as the pointer moves do not make it come and go.
constexpr int returnMargin = 24;

// How many of the buttons, whose widths are given in the order they give way, are hidden in a
// row `rowWidth` wide beside a legend that needs `legendWidth`, when `hiddenNow` are hidden now.
int hiddenCount(int rowWidth, int legendWidth, const std::vector<int>& widthsInGivingOrder, int hiddenNow);

}  // namespace title_row_room
