// The program's text buttons rendered into images: which colour each state paints, where the
// picture and the text go, and the background shapes.
#include "look/skin/colour_ids.h"
#include "look/widgets/hv_button.h"
#include "widget_test_support.h"

namespace {

// Draws buttons off-screen and judges them by the pixels that come out. A test sizes a button,
// gives each role a colour of its own, puts the button into a state and renders it. It then
// samples single pixels for backgrounds, frames and corners, or counts and bounds the pixels of
// one colour to find text and pictures. Because the roles are told apart by colour alone, two
// roles that can appear in one image must not share a colour.
const juce::Colour buttonBackground(0xff101060), buttonBackgroundOver(0xff106010),
    buttonBackgroundOn(0xff601010);
const juce::Colour text(0xffffff00), textOver(0xff00ffff), textOn(0xffff00ff);
const juce::Colour secondary(0xffff8000), secondaryOver(0xff0080ff);
// Kept out of the shared colour set, so a test that wants a frame has to set these itself, after
// setDistinctColours has made both frame colours transparent.
const juce::Colour frame(0xff00ff00), frameOn(0xffff0000);

// Every colour of the button set to one that tells the roles apart.
void setDistinctColours(CHvButton& button) {
    // The frames are transparent so that edge pixels show the bare background. The disabled
    // background is left out and keeps the skin's value. Calling this again wipes any frame colour
    // set before it.
    const std::pair<int, juce::Colour> colours[] = {
        {colour_ids::buttonBackground, buttonBackground},
        {colour_ids::buttonBackgroundOver, buttonBackgroundOver},
        {colour_ids::buttonBackgroundOn, buttonBackgroundOn},
        {colour_ids::buttonText, text},
        {colour_ids::buttonTextOver, textOver},
        {colour_ids::buttonTextOn, textOn},
        {colour_ids::buttonSecondaryText, secondary},
        {colour_ids::buttonSecondaryTextOver, secondaryOver},
        {colour_ids::buttonFrame, juce::Colours::transparentBlack},
        {colour_ids::buttonFrameOn, juce::Colours::transparentBlack},
    };
    for (const auto& [id, colour] : colours)
        button.setColour(id, colour);
}

// The defaults describe a plain enabled button, so renderIn(button, {}) means the normal state.
// The case tables fill the fields by position: enabled, toggled, over.
struct State {
    bool enabled = true;
    bool toggled = false;
    bool over = false;
};

// Sets the three properties on each call, so one button can go through a table of cases without
// carrying state from one to the next. The mouse state comes last because a change of enablement
// makes a JUCE button work out its state again from the real mouse, which would undo a simulated
// hover.
juce::Image renderIn(juce::Button& button, State state) {
    button.setEnabled(state.enabled);
    button.setToggleState(state.toggled, juce::dontSendNotification);
    button.setState(state.over ? juce::Button::buttonOver : juce::Button::buttonNormal);
    return render(button);
}

using HvButton = SkinnedTest;

TEST_F(HvButton, BackgroundFollowsTheState) {
    // Read from the skin because setDistinctColours does not override this role.
    const auto disabled = skin->findColour(colour_ids::buttonBackgroundDisabled);
    // The combined rows fix the precedence: disabled beats toggled on, and toggled on beats mouse
    // over. The last row turns on both losing states to show that neither leaks through.
    const struct {
        const char* name;
        State state;
        juce::Colour expected;
    } cases[] = {
        {"normal", {true, false, false}, buttonBackground},
        {"mouse over", {true, false, true}, buttonBackgroundOver},
        {"toggled on", {true, true, false}, buttonBackgroundOn},
        {"toggled on, mouse over", {true, true, true}, buttonBackgroundOn},
        {"disabled", {false, false, false}, disabled},
        {"disabled, toggled on, mouse over", {false, true, true}, disabled},
    };
    CHvButton button("OK");
    button.setSize(80, 30);
    setDistinctColours(button);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = renderIn(button, c.state);
        // Two pixels in from opposite corners: 80 - 1 - 2 = 77 and 30 - 1 - 2 = 27. Both points
        // lie clear of the centred text, so they show the background alone.
        EXPECT_EQ(image.getPixelAt(2, 2), c.expected);
        EXPECT_EQ(image.getPixelAt(77, 27), c.expected);
    }
}

TEST_F(HvButton, TextAndSecondaryTextColours) {
    // A toggled-on button keeps its toggled text colour under the mouse, while the secondary
    // text still follows the mouse.
    const struct {
        const char* name;
        State state;
        juce::Colour main, second;
    } cases[] = {
        {"normal", {true, false, false}, text, secondary},
        {"mouse over", {true, false, true}, textOver, secondaryOver},
        {"toggled on", {true, true, false}, textOn, secondary},
        {"toggled on, mouse over", {true, true, true}, textOn, secondaryOver},
    };
    CHvButton button("HH");
    button.setSize(200, 40);
    // Large bold strokes are several pixels thick, so they have solid cores in the pure text
    // colour. Thin glyphs could consist mostly of antialiased edges blended with the background.
    button.setFont(juce::Font(30.0f, juce::Font::bold));
    button.setJustification(juce::Justification::centredLeft);
    button.setSecondaryText("HH");
    setDistinctColours(button);
    // The main text is aligned left and the secondary text is expected at the right, so each half
    // of the 200 pixels is searched for one of them. Both say "HH", which leaves colour and place
    // to tell them apart.
    const juce::Rectangle<int> left(0, 0, 100, 40), right(100, 0, 100, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = renderIn(button, c.state);
        EXPECT_GT(countPixels(image, left, c.main), 10);
        EXPECT_GT(countPixels(image, right, c.second), 10);
        // Finding the expected colour is not enough: the main colours of the other states must be
        // absent, or text drawn twice in different colours would pass.
        for (auto other : {text, textOver, textOn}) {
            if (other != c.main) {
                EXPECT_EQ(countPixels(image, image.getBounds(), other), 0);
            }
        }
        // The texts keep 5 pixels from either end.
        EXPECT_GE(extentOf(image, c.main).getX(), 5);
        // The right edge of a JUCE rectangle is exclusive, so 200 - 5 = 195 leaves columns 195 to
        // 199 free.
        EXPECT_LE(extentOf(image, c.second).getRight(), 195);
    }
}

TEST_F(HvButton, FrameAndCorners) {
    // No text, so that the centre pixel sampled below is plain background.
    CHvButton button("");
    button.setSize(60, 30);
    setDistinctColours(button);
    button.setColour(colour_ids::buttonFrame, frame);
    button.setColour(colour_ids::buttonFrameOn, frameOn);

    auto image = renderIn(button, {});
    // The last column of a 60-pixel button is 59 and the last row of 30 is 29. Each edge is
    // sampled near its middle, away from the corners.
    EXPECT_EQ(image.getPixelAt(0, 15), frame);
    EXPECT_EQ(image.getPixelAt(59, 15), frame);
    EXPECT_EQ(image.getPixelAt(30, 0), frame);
    EXPECT_EQ(image.getPixelAt(30, 15), buttonBackground);
    image = renderIn(button, {true, true, false});
    EXPECT_EQ(image.getPixelAt(30, 29), frameOn);

    // Rounded corners leave the corner pixels empty.
    button.setColour(colour_ids::buttonFrame, juce::Colours::transparentBlack);
    // The render that follows is untoggled, so clearing buttonFrame was enough and frameOn may
    // stay set. Pixel (8, 8) lies 8 pixels in from both edges, past the rounding, and must still
    // be filled.
    button.setCornerSize(8);
    image = renderIn(button, {});
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(59, 29).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(8, 8), buttonBackground);
}

TEST_F(HvButton, SideBarButtonsStackTheirCharacters) {
    // fromUTF8 is needed because a juce::String built from a plain char pointer expects ASCII. The
    // height counts characters, not bytes: two characters give 2 * 16 + 40 = 72, though they take
    // six bytes.
    CHvButton button(juce::String::fromUTF8("分时"), 1);
    EXPECT_EQ(button.getPreferredHeight(), 2 * 16 + 40);
    EXPECT_EQ(CHvButton(juce::String::fromUTF8("个股资料"), 1).getPreferredHeight(), 4 * 16 + 40);

    button.setSize(26, button.getPreferredHeight());
    setDistinctColours(button);
    const auto image = renderIn(button, {});
    const auto extent = extentOf(image, text);
    // With no text found, the upper limits on the right and bottom edges could hold without
    // proving anything, so the test stops here.
    ASSERT_FALSE(extent.isEmpty());
    // From the left margin, the first character under the top margin, the second one below it.
    EXPECT_GE(extent.getX(), 5);
    EXPECT_LE(extent.getRight(), 22);
    EXPECT_GE(extent.getY(), 14);
    // This band covers rows 14 to 29 and the next one rows 32 to 47. Text in both shows that the
    // characters are stacked, since a single line could not reach from one band into the other.
    EXPECT_GT(countPixels(image, {0, 14, 26, 16}, text), 0);
    EXPECT_GT(countPixels(image, {0, 32, 26, 16}, text), 0);
    EXPECT_LE(extent.getBottom(), 52);
}

using PictureButton = SkinnedTest;

TEST_F(PictureButton, PictureSitsInItsSlotBesideTheText) {
    // These equal textOn and textOver. That does no harm here because the button has no text, so
    // pixels of these colours can come from the picture alone.
    const juce::Colour normal(0xffff00ff), over(0xff00ffff);
    const struct {
        const char* name;
        int side;
        bool mouseOver;
        int x;
        juce::Colour picture;
    } cases[] = {
        {"left", SubHvButton::imageLeft, false, 6, normal},
        {"left, mouse over", SubHvButton::imageLeft, true, 6, over},
        {"right", SubHvButton::imageRight, false, 100 - 6 - 16, normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each row, so neither the pictures nor the side of an earlier row can
        // affect the next.
        SubHvButton button("", SubHvButton::standardBackground);
        button.setSize(100, 30);
        setDistinctColours(button);
        button.setImages(solidImage(normal, 16, 16), solidImage(over, 16, 16), c.side);
        ASSERT_TRUE(button.hasNormalImage());
        const auto image = renderIn(button, {true, false, c.mouseOver});
        // A 16-pixel picture in a 30-pixel button: 14 spare rows, 8 of them above it.
        EXPECT_EQ(extentOf(image, c.picture), juce::Rectangle<int>(c.x, 8, 16, 16));
    }
}

TEST_F(PictureButton, TextBesideThePictureOrCentred) {
    // Applies the same font, size and colours to whichever button it is given and returns the
    // bounds of its text pixels. Repeated calls on one button therefore measure the same layout.
    const auto textExtent = [](SubHvButton& button) {
        button.setFont(juce::Font(24.0f, juce::Font::bold));
        button.setSize(200, 30);
        setDistinctColours(button);
        return extentOf(renderIn(button, {}), text);
    };

    SubHvButton left("HH", SubHvButton::standardBackground);
    left.setImages(solidImage(juce::Colours::red, 16, 16), {}, SubHvButton::imageLeft);
    // The text area starts at 6 + 16 + 3 = 25. The next check allows a left edge up to 28, since a
    // glyph may start a few pixels inside its area.
    EXPECT_GE(textExtent(left).getX(), 6 + 16 + 3);
    EXPECT_LT(textExtent(left).getX(), 6 + 16 + 3 + 4);

    SubHvButton right("HH", SubHvButton::standardBackground);
    right.setImages(solidImage(juce::Colours::red, 16, 16), {}, SubHvButton::imageRight);
    // Mirrored: the area ends at 200 - 6 - 16 - 2 = 176, and together the two checks accept a
    // right edge from 173 to 176.
    EXPECT_LE(textExtent(right).getRight(), 200 - 6 - 16 - 2);
    EXPECT_GT(textExtent(right).getRight(), 200 - 6 - 16 - 2 - 4);

    // Without a picture the text is centred in the whole button.
    SubHvButton plain("HH", SubHvButton::standardBackground);
    const auto extent = textExtent(plain);
    EXPECT_NEAR(extent.getCentreX(), 100, 2);
}

TEST_F(PictureButton, BackgroundShapes) {
    // Each shape is told by one pixel it fills and one it leaves transparent; a negative point
    // means there is none to check. For an ellipse filling 100 by 30, the middle of pixel (3, 3)
    // gives (46.5/50)² + (11.5/15)² ≈ 1.45, which is above 1 and so outside.
    const struct {
        const char* name;
        int style;
        juce::Point<int> filled, empty;
    } cases[] = {
        {"standard", SubHvButton::standardBackground, {0, 0}, {-1, -1}},
        {"pill", SubHvButton::pill, {50, 15}, {1, 1}},
        {"rounded bottom: top corners square", SubHvButton::roundedBottom, {0, 0}, {0, 29}},
        {"ellipse", SubHvButton::ellipse, {50, 15}, {3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubHvButton button("", c.style);
        button.setSize(100, 30);
        setDistinctColours(button);
        const auto image = renderIn(button, {});
        EXPECT_EQ(image.getPixelAt(c.filled.x, c.filled.y), buttonBackground);
        if (c.empty.x >= 0) {
            EXPECT_EQ(image.getPixelAt(c.empty.x, c.empty.y).getAlpha(), 0);
        }
    }

    // The underline runs 2 pixels above the bottom, 12 pixels in from either end, in the frame colour.
    SubHvButton underline("", SubHvButton::underline);
    underline.setSize(100, 30);
    setDistinctColours(underline);
    underline.setColour(colour_ids::buttonFrameOn, frameOn);
    const auto image = renderIn(underline, {true, true, false});
    // The line may be blended with the background, so its exact colour is not demanded. It is
    // enough that red rises above the background's 0x60 towards the 0xff of frameOn.
    EXPECT_NE(image.getPixelAt(50, 28), buttonBackgroundOn);
    EXPECT_GT(image.getPixelAt(50, 28).getRed(), buttonBackgroundOn.getRed());
    EXPECT_EQ(image.getPixelAt(50, 20), buttonBackgroundOn);
    // The line spans x = 12 to 88, so 6 and 94 fall beyond its ends on the same row.
    EXPECT_EQ(image.getPixelAt(6, 28), buttonBackgroundOn);
    EXPECT_EQ(image.getPixelAt(94, 28), buttonBackgroundOn);
}

using GradientButton = SkinnedTest;

TEST_F(GradientButton, HorizontalGradientOfTheStateAndNoFrame) {
    const GradientHvButton::GradientColours normal{juce::Colour(0xffff0000), juce::Colour(0xff0000ff)};
    const GradientHvButton::GradientColours over{juce::Colour(0xff00ff00), juce::Colour(0xffffff00)};
    const GradientHvButton::GradientColours down{juce::Colour(0xff00ffff), juce::Colour(0xffff00ff)};
    GradientHvButton button("");
    button.setSize(200, 30);
    button.setColours(normal, over, down);
    // No gradient below passes through this colour: the first has no green, the second keeps green
    // at 0xff and the third keeps blue at 0xff. A count of zero therefore means that no frame was
    // drawn.
    const juce::Colour frameColour(0xff7f3f1f);
    button.setColour(colour_ids::buttonFrame, frameColour);
    button.setColour(colour_ids::buttonFrameOn, frameColour);

    const struct {
        const char* name;
        juce::Button::ButtonState state;
        const GradientHvButton::GradientColours& pair;
    } cases[] = {{"normal", juce::Button::buttonNormal, normal},
                 {"mouse over", juce::Button::buttonOver, over},
                 {"pressed", juce::Button::buttonDown, down}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly rather than through renderIn, whose State has no pressed value.
        button.setState(c.state);
        const auto image = render(button);
        EXPECT_TRUE(near(image.getPixelAt(0, 15), c.pair.left));
        EXPECT_TRUE(near(image.getPixelAt(199, 15), c.pair.right));
        // Halfway across, the colour should be an even mix of both ends. Sampling the top row,
        // while the ends are sampled at row 15, also shows that the colour does not depend on
        // height.
        EXPECT_TRUE(near(image.getPixelAt(100, 0), c.pair.left.interpolatedWith(c.pair.right, 0.5f), 8));
        EXPECT_EQ(countPixels(image, image.getBounds(), frameColour), 0);
    }

    // The loop leaves the button pressed, so it is put back to normal before the corner check.
    button.setState(juce::Button::buttonNormal);
    button.setCornerSize(10);
    EXPECT_EQ(render(button).getPixelAt(0, 0).getAlpha(), 0);
}

}  // namespace
