#include "look/widgets/title_row_room.h"

#include <algorithm>
#include <numeric>

namespace title_row_room {
namespace {

// The fewest buttons hidden that leave `spare` pixels beside the legend; all but the last at most.
int fewestHidden(int rowWidth, int legendWidth, const std::vector<int>& widths, int spare) {
    const int count = static_cast<int>(widths.size());
    int shown = std::accumulate(widths.begin(), widths.end(), 0);
    int hidden = 0;
    while (hidden < count - 1 && legendWidth + shown + spare > rowWidth)
        shown -= widths[static_cast<std::size_t>(hidden++)];
    return hidden;
}

}  // namespace

int hiddenCount(int rowWidth, int legendWidth, const std::vector<int>& widthsInGivingOrder, int hiddenNow) {
    if (widthsInGivingOrder.empty())
        return 0;
    const int needed = fewestHidden(rowWidth, legendWidth, widthsInGivingOrder, 0);
    const int withSpare = fewestHidden(rowWidth, legendWidth, widthsInGivingOrder, returnMargin);
    return std::clamp(hiddenNow, needed, withSpare);
}

}  // namespace title_row_room
