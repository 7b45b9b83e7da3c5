// Who gives way in a chart's title row: the buttons hide whole, in their order, while the legend
// needs the room, never the last; a hidden one comes back only with room to spare.
#include <gtest/gtest.h>

#include "look/widgets/title_row_room.h"

namespace {

TEST(TitleRowRoom, ButtonsHideInTheirOrderWhileTheLegendNeedsTheRoom) {
    // Three buttons 80, 50 and 40 wide (in the order they give way) in a row 400 wide.
    const std::vector<int> widths = {80, 50, 40};
    struct Case {
        const char* name;
        int legendWidth;
        int hiddenNow;
        int hidden;
    };
    const Case cases[] = {
        {"room for all", 100, 0, 0},
        {"exactly room for all", 230, 0, 0},
        {"one pixel short: the first goes", 231, 0, 1},
        {"the first two go", 330, 0, 2},
        {"the last stays, however wide the legend", 390, 0, 2},
        {"the last stays beside a legend wider than the row", 600, 2, 2},
        {"hidden, with room but not to spare: stays hidden", 225, 1, 1},
        {"shown, with room but not to spare: stays shown", 225, 0, 0},
        {"hidden, with room to spare: comes back", 206, 1, 0},
        {"two hidden, room to spare for both", 100, 2, 0},
        {"two hidden, room to spare for one", 280, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(title_row_room::hiddenCount(400, c.legendWidth, widths, c.hiddenNow), c.hidden) << c.name;
    EXPECT_EQ(title_row_room::hiddenCount(150, 20, widths, 0), 1) << "a row narrower than its buttons";
    EXPECT_EQ(title_row_room::hiddenCount(400, 500, {}, 0), 0) << "no buttons";
}

}  // namespace
