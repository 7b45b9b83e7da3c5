// Dragging the border between two panes: both resize around a two-pixel gap, and neither comes
// closer than 20 pixels to being squeezed away.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/view/drag_resize.h"

namespace {

TEST(DragResizeTest, MovesTheBorderOrRefusesTooCloseToAnEdge) {
    struct Case {
        const char* what;
        int y;
        juce::Rectangle<int> upper;
        juce::Rectangle<int> lower;
    };
    // Upper pane 0-300, lower pane 302-400.
    const std::vector<Case> cases = {
        {"dragged to 250", 250, {0, 0, 500, 249}, {0, 251, 500, 149}},
        {"exactly 20 below the upper top", 20, {0, 0, 500, 19}, {0, 21, 500, 379}},
        {"exactly 20 above the lower bottom", 380, {0, 0, 500, 379}, {0, 381, 500, 19}},
        {"too close to the upper top", 15, {0, 0, 500, 300}, {0, 302, 500, 98}},
        {"too close to the lower bottom", 381, {0, 0, 500, 300}, {0, 302, 500, 98}},
    };
    for (const auto& c : cases) {
        juce::Component upper, lower;
        upper.setBounds(0, 0, 500, 300);
        lower.setBounds(0, 302, 500, 98);
        DragResize drag;
        drag.setPanes(&upper, &lower);
        drag.dragTo({100, c.y});
        EXPECT_EQ(upper.getBounds(), c.upper) << c.what;
        EXPECT_EQ(lower.getBounds(), c.lower) << c.what;
    }
}

TEST(DragResizeTest, NothingMovesBeforeThePanesAreNamed) {
    DragResize drag;
    EXPECT_FALSE(drag.dragTo({0, 100}));
}

}  // namespace
