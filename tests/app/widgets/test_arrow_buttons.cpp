// The arrow buttons rendered into images: where the triangle is and which colours each state uses.
#include "look/skin/colour_ids.h"
#include "look/widgets/arrow_buttons.h"
#include "widget_test_support.h"

namespace {

// Four clearly different opaque colours, so a single pixel tells which part was drawn and in which
// state.
const juce::Colour arrow(0xffff0000), arrowOver(0xff00ff00);
const juce::Colour arrowBackground(0xff000040), arrowBackgroundOver(0xff004000);

using ArrowButtons = SkinnedTest;

TEST_F(ArrowButtons, DropDownArrowIsAnEightPixelTriangle) {
    // A 20 x 20 arrow pointing down has the corners (6, 6), (14, 6), (10, 14); pointing up
    // (10, 6), (14, 14), (6, 14). Pixel (7, 7) lies inside the first only, (7, 12) inside the
    // second only, (10, 9) inside both.
    const struct {
        const char* name;
        float direction;
        bool mouseOver;
        juce::Colour colour;
        // Whether each probe pixel, in the order (7, 7), (7, 12), (10, 9), should have the arrow's
        // colour.
        bool topLeft, bottomLeft, middle;
    } cases[] = {
        {"down", CArrowButton::pointingDown, false, arrow, true, false, true},
        {"down, mouse over", CArrowButton::pointingDown, true, arrowOver, true, false, true},
        {"up", CArrowButton::pointingUp, false, arrow, false, true, true},
        {"any other direction draws nothing", 0.5f, false, arrow, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CArrowButton button("menu", c.direction);
        // Both colours are set in every case, so picking the wrong one for the state fails the
        // middle pixel.
        button.setColour(colour_ids::dropDownArrow, arrow);
        button.setColour(colour_ids::dropDownArrowOver, arrowOver);
        button.setSize(20, 20);
        button.setState(c.mouseOver ? juce::Button::buttonOver : juce::Button::buttonNormal);
        const auto image = render(button);

        // Comparing the match itself with a flag lets one line check both presence and absence:
        // pointing down expects true, false, true, and the 0.5 direction expects false three
        // times.
        EXPECT_EQ(image.getPixelAt(7, 7) == c.colour, c.topLeft);
        EXPECT_EQ(image.getPixelAt(7, 12) == c.colour, c.bottomLeft);
        EXPECT_EQ(image.getPixelAt(10, 9) == c.colour, c.middle);
        // Nothing outside the 8-pixel box, and no background.
        EXPECT_EQ(image.getPixelAt(3, 3).getAlpha(), 0);
        // Row 16 is below the triangle's lowest edge at 14, and column 16 in the next check is
        // right of its right edge at 14. Zero alpha shows that nothing at all was painted there.
        EXPECT_EQ(image.getPixelAt(10, 16).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(16, 10).getAlpha(), 0);
    }
}

TEST_F(ArrowButtons, ScrollArrowPointsItsWay) {
    // A 26-pixel square keeps its middle half: the triangle spans (6.5, 6.5) to (19.5, 19.5).
    const struct {
        const char* name;
        int direction;
        // The inside pixel is near the middle of the triangle's base. The outside pixel is in the
        // corner beside the tip, where the opposite direction would paint: (8, 8) is background
        // for left but would be covered by a right arrow.
        juce::Point<int> inside, outside;
    } cases[] = {
        {"left", QvArrowButton::left, {17, 13}, {8, 8}},
        {"right", QvArrowButton::right, {8, 13}, {17, 8}},
        {"up", QvArrowButton::up, {13, 17}, {8, 8}},
        {"down", QvArrowButton::down, {13, 8}, {8, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvArrowButton button("P", c.direction);
        button.setSize(26, 26);
        button.setColour(colour_ids::arrowButtonBackground, arrowBackground);
        button.setColour(colour_ids::arrowButtonArrow, arrow);
        const auto image = render(button);
        EXPECT_EQ(image.getPixelAt(c.inside.x, c.inside.y), arrow);
        EXPECT_EQ(image.getPixelAt(c.outside.x, c.outside.y), arrowBackground);
        EXPECT_EQ(image.getPixelAt(1, 1), arrowBackground);
        // Level with the arrow's middle but left of its box, which starts at 6.5, so an arrow
        // drawn too large or off centre to the left fails here.
        EXPECT_EQ(image.getPixelAt(5, 13), arrowBackground);
    }
}

TEST_F(ArrowButtons, ScrollArrowStates) {
    // Near the base of the left arrow that the cases use, well away from its slanted edges, so the
    // pixel shows the full arrow colour.
    const juce::Point<int> inArrow(17, 13);
    const struct {
        const char* name;
        int direction;
        bool enabled, mouseOver;
        // The expected colours in the corner and at inArrow; they are equal when no arrow is
        // drawn.
        juce::Colour ground, atArrow;
    } cases[] = {
        {"normal", QvArrowButton::left, true, false, arrowBackground, arrow},
        {"mouse over", QvArrowButton::left, true, true, arrowBackgroundOver, arrowOver},
        {"disabled: a faint arrow", QvArrowButton::left, false, false, arrowBackground,
         arrowBackground.overlaidWith(arrow.withAlpha(0.3f))},
        // It used to turn into a solid square of the mouse-over colour.
        {"disabled, mouse over: as at rest", QvArrowButton::left, false, true, arrowBackground,
         arrowBackground.overlaidWith(arrow.withAlpha(0.3f))},
        {"no direction: only the background", 0, true, false, arrowBackground, arrowBackground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvArrowButton button("N", c.direction);
        button.setSize(26, 26);
        button.setColour(colour_ids::arrowButtonBackground, arrowBackground);
        button.setColour(colour_ids::arrowButtonBackgroundOver, arrowBackgroundOver);
        button.setColour(colour_ids::arrowButtonArrow, arrow);
        button.setColour(colour_ids::arrowButtonArrowOver, arrowOver);
        button.setEnabled(c.enabled);
        // Set after setEnabled, because a change of enablement makes a JUCE button work out its
        // state again, which would undo a mouse-over state forced earlier.
        button.setState(c.mouseOver ? juce::Button::buttonOver : juce::Button::buttonNormal);
        const auto image = render(button);
        EXPECT_EQ(image.getPixelAt(1, 1), c.ground);
        // The faint arrow is a blend, so a small difference is allowed for rounding: red at 0.3
        // over the dark blue ground gives roughly 76 red and 45 blue.
        EXPECT_TRUE(near(image.getPixelAt(inArrow.x, inArrow.y), c.atArrow, 2));
    }
}

TEST_F(ArrowButtons, ScrollArrowInAnOblongButtonStaysSquare) {
    // 40 x 20: the middle 20-pixel square, shrunk by 15 % on every side: (13, 3) to (27, 17).
    QvArrowButton button("N", QvArrowButton::right);
    button.setSize(40, 20);
    button.setColour(colour_ids::arrowButtonBackground, arrowBackground);
    button.setColour(colour_ids::arrowButtonArrow, arrow);
    const auto extent = extentOf(render(button), arrow);
    // An arrow stretched to the button would lose 15 % of 40, which is 6 pixels, on each side and
    // span 6 to 34, breaking both horizontal limits.
    EXPECT_GE(extent.getX(), 13);
    EXPECT_LE(extent.getRight(), 27);
    EXPECT_GE(extent.getY(), 3);
    EXPECT_LE(extent.getBottom(), 17);
    // The limits above would also accept a tiny triangle; this one requires most of the 14-pixel
    // box to be filled.
    EXPECT_GT(extent.getWidth(), 10);
}

}  // namespace
