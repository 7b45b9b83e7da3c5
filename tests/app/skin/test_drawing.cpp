// Drawing of the look-and-feels, rendered into images and checked where the shapes must be.
#include <gtest/gtest.h>

#include "look/skin/colour_ids.h"
#include "look/skin/document_window_button.h"
#include "look/skin/main_popup_menu_look_and_feel.h"
#include "look/skin/scroll_bar_look_and_feels.h"
#include "look/skin/skins.h"
#include "skin_test_support.h"
#include "test_support/pictures.h"

namespace {

constexpr juce::uint32 transparent = 0x00000000u;

// The value has the form 0xAARRGGBB, like the expected colours in the tables below.
juce::uint32 pixel(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

// True for an empty area as well. JUCE returns transparent for a position outside the image, so
// parts of the area beyond its edge also count as transparent.
bool allTransparent(const juce::Image& image, juce::Rectangle<int> area) {
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

// Scroll bars: a vertical bar 12 wide, thumb from 40, 100 long, gives the rounded thumb
// (x + 3, 43, 6, 94).
TEST(ScrollBarDrawing, ThumbIsInsetByAQuarterOfTheThickness) {
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    ScrollBarSetLookAndFeel_S1 editorBlack;
    ScrollBarSetLookAndFeel_S2 editorWhite;
    const struct {
        const char* name;
        // A reference, so the table mixes skins and editor look-and-feels without copying them;
        // the objects above must outlive it.
        LookAndFeelBase& lookAndFeel;
        bool mouseOver;
        juce::uint32 thumb;
    } cases[] = {
        {"black skin", black, false, 0xff5a6378u},      {"black skin, mouse over", black, true, 0xff7d879eu},
        {"white skin", white, false, 0xffcacacau},      {"white skin, mouse over", white, true, 0xff9c9fa9u},
        {"editor, black", editorBlack, false, 0xffcacacau}, {"editor, white, over", editorWhite, true, 0xff9c9fa9u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        juce::ScrollBar bar(true);
        bar.setLookAndFeel(&c.lookAndFeel);
        bar.setBounds(0, 0, 12, 200);
        auto image = blankImage(12, 200);
        {
            juce::Graphics g(image);
            // A quarter of the 12-pixel thickness is 3, taken off on all sides: x 0 + 3, y 40 + 3,
            // width 12 - 6, length 100 - 6. Half of the outline's width then takes the shape to x
            // 2.5 to 9.5 and y 42.5 to 137.5, the limits checked below.
            c.lookAndFeel.drawScrollbar(g, bar, 0, 0, 12, 200, true, 40, 100, c.mouseOver, false);
        }
        bar.setLookAndFeel(nullptr);
        // Filled and outlined with a 1-pixel line, so the shape reaches half a pixel further.
        EXPECT_EQ(pixel(image, 6, 90), c.thumb);
        // Near the top end of the thumb, while the pixel above is near its middle; both lie
        // between y 43 and 137.
        EXPECT_EQ(pixel(image, 6, 50), c.thumb);
        EXPECT_TRUE(allTransparent(image, {0, 0, 2, 200}));    // left of x 2.5
        EXPECT_TRUE(allTransparent(image, {10, 0, 2, 200}));   // right of x 9.5
        EXPECT_TRUE(allTransparent(image, {0, 0, 12, 42}));    // above y 42.5
        EXPECT_TRUE(allTransparent(image, {0, 138, 12, 62}));  // below y 137.5
        EXPECT_EQ(pixel(image, 2, 43), transparent);  // the corner is round
    }
}

// The black skin's thumb was invisible at rest (28,34,52 on the lists' 28,31,40). Every thumb
// shows on its ground and stands out more under the mouse: the skins' on the pages and (black)
// lists, the formula editor's on the editor's light ground, where it darkens to stand out.
TEST(ScrollBarDrawing, ThumbsShowOnTheirGroundAndStandOutMoreUnderTheMouse) {
    // These two skins have a second use: they supply the grounds for the editor cases, whose own
    // look-and-feels are used only to draw the thumb.
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    ScrollBarSetLookAndFeel_S1 editorBlack;
    ScrollBarSetLookAndFeel_S2 editorWhite;
    const struct {
        const char* name;
        LookAndFeelBase& lookAndFeel;
        juce::Colour ground;
        // The least contrast ratio accepted between the resting thumb and its ground.
        double atRest;
    } cases[] = {
        {"black page", black, black.findColour(colour_ids::componentBackground), 2.5},
        {"black list", black, black.findColour(colour_ids::tableViewBackground), 2.5},
        {"white page", white, white.findColour(colour_ids::componentBackground), 1.5},
        {"editor, black", editorBlack, black.findColour(colour_ids::editorTextBackground), 1.2},
        {"editor, white", editorWhite, white.findColour(colour_ids::editorTextBackground), 1.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        juce::ScrollBar bar(true);
        bar.setLookAndFeel(&c.lookAndFeel);
        bar.setBounds(0, 0, 12, 200);
        // Draws the bar into a new image on each call, so the two mouse states can't mix. The
        // ground is filled in first, so the colour read at the thumb's middle is the one seen on
        // that ground, even if the thumb were translucent.
        const auto thumbColour = [&](bool mouseOver) {
            auto image = blankImage(12, 200);
            {
                juce::Graphics g(image);
                g.fillAll(c.ground);
                c.lookAndFeel.drawScrollbar(g, bar, 0, 0, 12, 200, true, 40, 100, mouseOver, false);
            }
            return image.getPixelAt(6, 90);
        };
        const double rest = contrastRatio(thumbColour(false), c.ground);
        EXPECT_GE(rest, c.atRest);
        // Strictly greater, so a thumb that keeps its colour under the mouse fails.
        EXPECT_GT(contrastRatio(thumbColour(true), c.ground), rest);
        bar.setLookAndFeel(nullptr);
    }
}

TEST(ScrollBarDrawing, HorizontalThumbAndEmptyThumb) {
    ScrollBarSetLookAndFeel_S1 lookAndFeel;
    juce::ScrollBar bar(false);
    auto image = blankImage(200, 12);
    {
        juce::Graphics g(image);
        // The same inset lengthwise: the thumb from 20, 60 long, is drawn from 23 to 77, and its
        // outline reaches 22.5 and 77.5. Columns 0 to 21 and 78 onwards therefore stay clear.
        lookAndFeel.drawScrollbar(g, bar, 0, 0, 200, 12, false, 20, 60, false, false);
    }
    EXPECT_EQ(pixel(image, 50, 6), 0xffcacacau);
    EXPECT_TRUE(allTransparent(image, {0, 0, 200, 2}));
    EXPECT_TRUE(allTransparent(image, {0, 0, 22, 12}));
    EXPECT_TRUE(allTransparent(image, {78, 0, 122, 12}));

    auto empty = blankImage(12, 200);
    {
        juce::Graphics g(empty);
        // A thumb of length 0 must leave no trace, not even an outline, and the mouse being over
        // the bar must not change that.
        lookAndFeel.drawScrollbar(g, bar, 0, 0, 12, 200, true, 40, 0, true, false);
    }
    EXPECT_TRUE(allTransparent(empty, empty.getBounds()));
}

// Title-bar buttons are squares of the bar's height, from the right: close, maximise, minimise.
TEST(TitleBarButtons, PositionedAsSquaresInOrder) {
    LookAndFeel_S1 lookAndFeel;
    juce::DocumentWindow window("w", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    const struct {
        const char* name;
        bool onLeft;
        bool withMaximise;
        // Expected left edges; -1 marks the cases without a maximise button, whose position is not
        // checked.
        int closeX, maximiseX, minimiseX;
    } cases[] = {
        {"right", false, true, 470, 440, 410},
        {"left", true, true, 10, 70, 40},
        {"right, no maximise", false, false, 470, -1, 440},
        {"left, no maximise", true, false, 10, -1, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        juce::TextButton minimise, maximise, close;
        // The bar starts at x 10 and is 490 wide and 30 high. On the right, close starts at 10 +
        // 490 - 30 = 470 and the others follow at steps of 30 to the left. On the left the order
        // is close, minimise, maximise. Passing null for maximise moves minimise from 410 to 440
        // on the right, while on the left it stays at 40.
        lookAndFeel.positionDocumentWindowButtons(window, 10, 5, 490, 30, &minimise,
                                                  c.withMaximise ? &maximise : nullptr, &close, c.onLeft);
        EXPECT_EQ(close.getBounds(), juce::Rectangle<int>(c.closeX, 5, 30, 30));
        EXPECT_EQ(minimise.getBounds(), juce::Rectangle<int>(c.minimiseX, 5, 30, 30));
        if (c.withMaximise) {
            EXPECT_EQ(maximise.getBounds(), juce::Rectangle<int>(c.maximiseX, 5, 30, 30));
        }
    }
}

// Renders single title-bar buttons whose pictures come from a scratch folder. Tests write
// one-colour pictures there first and then recognise the picture drawn by the colour at the
// button's centre.
class TitleBarButtonPictures : public ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        // The folder is only named here; a test that writes no picture into it sees a folder
        // without pictures.
        folder = dir.getChildFile("res");
    }

    // Sets the state directly, so neither a window nor a mouse is needed, and paints the button
    // into a fresh image. The toggle state stands for a maximised window. The centre of the 30 x
    // 30 button is read, away from any margin around the picture.
    juce::uint32 paintedCentre(LookAndFeelBase_DocumentWindowButton& button, bool toggled,
                               juce::Button::ButtonState state) {
        button.setSize(30, 30);
        button.setToggleState(toggled, juce::dontSendNotification);
        button.setState(state);
        auto image = blankImage(30, 30);
        juce::Graphics g(image);
        button.paintEntireComponent(g, false);
        return pixel(image, 15, 15);
    }

    juce::File folder;
};

TEST_F(TitleBarButtonPictures, EachStateShowsItsPicture) {
    // Each of the six pictures has a colour of its own, so the centre pixel tells which file was
    // drawn.
    writeSolidPng(folder.getChildFile("system_menu_maximize_normal.png"), juce::Colour(0xffff0000), 8, 8);
    writeSolidPng(folder.getChildFile("system_menu_maximize.png"), juce::Colour(0xff00ff00), 8, 8);
    writeSolidPng(folder.getChildFile("system_menu_maximize_reduce_normal.png"), juce::Colour(0xff0000ff), 8, 8);
    writeSolidPng(folder.getChildFile("system_menu_maximize_reduce.png"), juce::Colour(0xffffff00), 8, 8);
    writeSolidPng(folder.getChildFile("system_menu_close_normal.png"), juce::Colour(0xff101010), 8, 8);
    writeSolidPng(folder.getChildFile("system_menu_close.png"), juce::Colour(0xffe81123), 8, 8);

    LookAndFeelBase_DocumentWindowButton maximise({}, folder.getFullPathName(), juce::DocumentWindow::maximiseButton);
    EXPECT_EQ(paintedCentre(maximise, false, juce::Button::buttonNormal), 0xffff0000u);
    EXPECT_EQ(paintedCentre(maximise, false, juce::Button::buttonOver), 0xff00ff00u);
    // A pressed button shows the same picture as one under the mouse.
    EXPECT_EQ(paintedCentre(maximise, false, juce::Button::buttonDown), 0xff00ff00u);
    // A maximised window shows the restore pictures.
    EXPECT_EQ(paintedCentre(maximise, true, juce::Button::buttonNormal), 0xff0000ffu);
    EXPECT_EQ(paintedCentre(maximise, true, juce::Button::buttonOver), 0xffffff00u);

    LookAndFeelBase_DocumentWindowButton close({}, folder.getFullPathName(), juce::DocumentWindow::closeButton);
    EXPECT_EQ(paintedCentre(close, false, juce::Button::buttonNormal), 0xff101010u);
    // The toggle state matters to the maximise button only among these two: a toggled close button
    // keeps its own pictures.
    EXPECT_EQ(paintedCentre(close, true, juce::Button::buttonNormal), 0xff101010u);
    EXPECT_EQ(paintedCentre(close, true, juce::Button::buttonOver), 0xffe81123u);
}

TEST_F(TitleBarButtonPictures, WithoutPicturesNothingIsDrawn) {
    LookAndFeelBase_DocumentWindowButton minimise({}, folder.getFullPathName(), juce::DocumentWindow::minimiseButton);
    EXPECT_EQ(paintedCentre(minimise, false, juce::Button::buttonOver), transparent);
    // An empty folder path is handled like a folder without the pictures: the button can be built
    // and painted, and draws nothing.
    LookAndFeelBase_DocumentWindowButton noFolder({}, {}, juce::DocumentWindow::closeButton);
    EXPECT_EQ(paintedCentre(noFolder, false, juce::Button::buttonNormal), transparent);
}

TEST_F(TitleBarButtonPictures, SkinsGiveWindowsButtonsFromTheirFolder) {
    // The skin is given no path. It finds its pictures in res/white below the current directory,
    // which is the scratch folder during this test.
    writeSolidPng(dir.getChildFile("res/white/system_menu_close_normal.png"), juce::Colour(0xff123456), 8, 8);
    LookAndFeel_S2 white;
    // JUCE's createDocumentWindowButton hands ownership to the caller, so the button is held in a
    // unique_ptr.
    std::unique_ptr<juce::Button> button(white.createDocumentWindowButton(juce::DocumentWindow::closeButton));
    auto* close = dynamic_cast<LookAndFeelBase_DocumentWindowButton*>(button.get());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getName(), "");
    EXPECT_EQ(paintedCentre(*close, false, juce::Button::buttonNormal), 0xff123456u);
}

TEST(TitleBarDrawing, FillsTheBarAndSkipsAnEmptyOne) {
    LookAndFeel_S1 lookAndFeel;
    // Declared after the look-and-feel and so destroyed first: JUCE's default is restored before
    // the object it points to goes away.
    ScopedDefaultLookAndFeel scope(lookAndFeel);
    juce::DocumentWindow window(juce::String::fromUTF8("行情"), juce::Colours::black,
                                juce::DocumentWindow::closeButton, false);
    auto image = blankImage(300, 30);
    {
        juce::Graphics g(image);
        // One call has no height and the next no width; each must leave the image as it was. The
        // image is used again below for the bar of full size.
        lookAndFeel.drawDocumentWindowTitleBar(window, g, 300, 0, 0, 270, nullptr, true);
        lookAndFeel.drawDocumentWindowTitleBar(window, g, 0, 30, 0, 270, nullptr, true);
    }
    EXPECT_FALSE(anyPixelIs(image, image.getBounds().withTrimmedTop(1), juce::Colour(0xff3a486du)));
    EXPECT_EQ(pixel(image, 150, 15), transparent);

    {
        juce::Graphics g(image);
        lookAndFeel.drawDocumentWindowTitleBar(window, g, 300, 30, 0, 270, nullptr, true);
    }
    EXPECT_EQ(pixel(image, 299, 0), 0xff3a486du);
    // The title is written in the title colour from the left of the title space.
    EXPECT_TRUE(anyPixelIs(image, {0, 0, 60, 30}, juce::Colour(0xffffffffu)));
    // The title space is 270 wide, so a centred title would lie around x 135 and be found here. A
    // title kept to the left ends well before x 100.
    EXPECT_FALSE(anyPixelIs(image, {100, 0, 200, 30}, juce::Colour(0xffffffffu)));
}

// Tick boxes: a toggle button 10 high gets a 6-pixel box at (4, 2), drawn in a 9 x 9 design
// whose box is (0, 2, 6, 6): pixels x 4 to 8, y 3.3 to 7.3.
TEST(TickBoxDrawing, SmallToggleButton) {
    // The design of 9 units is scaled to 6 pixels, a factor of 2/3. The box's top comes to 2 + 2 *
    // 2/3 = 3.3 and its sides to 6 * 2/3 = 4 pixels, so pixel (4, 4) is wholly inside the box and
    // the pixels read below follow from that.
    LookAndFeel_S1 lookAndFeel;
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "not ticked");
        juce::ToggleButton button;
        button.setLookAndFeel(&lookAndFeel);
        button.setBounds(0, 0, 60, 10);
        button.setToggleState(ticked, juce::dontSendNotification);
        auto image = blankImage(60, 10);
        {
            juce::Graphics g(image);
            button.paintEntireComponent(g, false);
        }
        button.setLookAndFeel(nullptr);
        if (ticked) {
            EXPECT_EQ(pixel(image, 4, 4), 0xff2289e7u);  // box fill
            EXPECT_EQ(pixel(image, 6, 5), 0xffffffffu);  // tick mark
        } else {
            EXPECT_EQ(pixel(image, 5, 4), transparent);  // open box
            // The outline's edges fall between pixels, so this asks for some cover and not for an
            // exact colour.
            EXPECT_GT(image.getPixelAt(4, 4).getAlpha(), 0);  // its outline
        }
        EXPECT_TRUE(allTransparent(image, {0, 0, 11, 2}));  // nothing above the box
        EXPECT_TRUE(allTransparent(image, {0, 8, 11, 2}));  // nor below it
        EXPECT_TRUE(allTransparent(image, {0, 0, 3, 10}));  // 4 pixels in from the left
        EXPECT_TRUE(allTransparent(image, {9, 0, 2, 10}));  // and 6 pixels wide
    }
}

TEST(TextEditorOutline, OnlyEnabledEditorsHaveOne) {
    LookAndFeel_S1 lookAndFeel;
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        juce::TextEditor editor;
        editor.setLookAndFeel(&lookAndFeel);
        editor.setBounds(0, 0, 100, 24);
        // A transparent background and a red outline set on the editor itself make the outline the
        // one thing that can show in the image.
        editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        editor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xffff0000));
        editor.setEnabled(enabled);
        auto image = blankImage(100, 24);
        {
            juce::Graphics g(image);
            lookAndFeel.drawTextEditorOutline(g, 100, 24, editor);
        }
        editor.setLookAndFeel(nullptr);
        // Sampled on the left edge, on the bottom edge and in the middle; the middle must stay
        // clear in both cases, as an outline is not a fill.
        EXPECT_EQ(pixel(image, 0, 12), enabled ? 0xffff0000u : transparent);
        EXPECT_EQ(pixel(image, 50, 23), enabled ? 0xffff0000u : transparent);
        EXPECT_EQ(pixel(image, 50, 12), transparent);
    }
}

// Progress bars below 1 are flat: the done part darker; a full bar is drawn by JUCE.
TEST(ProgressBarDrawing, FlatBelowOneJuceDrawingAtOne) {
    LookAndFeel_S1 lookAndFeel;
    // The bar keeps a reference to this variable, so it is declared first and outlives the bar.
    // The drawing calls below pass their own progress and don't depend on its value.
    double progress = 0.0;
    juce::ProgressBar bar(progress);
    bar.setLookAndFeel(&lookAndFeel);
    const auto foreground = lookAndFeel.findColour(juce::ProgressBar::foregroundColourId);

    auto half = blankImage(100, 20);
    {
        juce::Graphics g(half);
        lookAndFeel.drawProgressBar(g, bar, 100, 20, 0.5, {});
    }
    EXPECT_EQ(pixel(half, 0, 0), foreground.darker(0.4f).getARGB());
    // Half of 100 pixels is 50, so column 49 is the last of the done part and column 50 the first
    // of the rest.
    EXPECT_EQ(pixel(half, 49, 10), foreground.darker(0.4f).getARGB());
    EXPECT_EQ(pixel(half, 50, 10), foreground.getARGB());
    EXPECT_EQ(pixel(half, 99, 19), foreground.getARGB());

    auto full = blankImage(100, 20);
    {
        juce::Graphics g(full);
        lookAndFeel.drawProgressBar(g, bar, 100, 20, 1.0, {});
    }
    bar.setLookAndFeel(nullptr);
    // The flat drawing would make the whole bar the darker colour; JUCE's keeps its edge.
    EXPECT_NE(pixel(full, 0, 0), foreground.darker(0.4f).getARGB());
}

// Popup menus of the main window, drawn in the colours of the skin in force.
class PopupMenuDrawing : public ::testing::Test {
protected:
    // The order of the members matters: the scope makes the skin JUCE's default before the menu's
    // look-and-feel is built, and on destruction, which runs in reverse, it restores the default
    // before the skin goes.
    LookAndFeel_S1 skin;
    ScopedDefaultLookAndFeel scope{skin};
    CMainPopupMenuLookAndFeel menu;
};

TEST_F(PopupMenuDrawing, SeparatorLinesSitInTheMiddleOfTheRow) {
    // The first of the two lines is at height / 2 - 1 in whole numbers: 30 gives 14, and 9 gives 4
    // - 1 = 3. The odd height shows which way the middle is rounded.
    for (const auto& [height, firstLine] : {std::pair{30, 14}, std::pair{9, 3}}) {
        SCOPED_TRACE(height);
        auto image = blankImage(100, height);
        {
            juce::Graphics g(image);
            menu.drawPopupMenuItem(g, {0, 0, 100, height}, true, true, false, false, false, {}, {}, nullptr, nullptr);
        }
        // A separator is two lines, a translucent black one with an opaque one directly below it;
        // the row above them stays clear.
        EXPECT_EQ(pixel(image, 50, firstLine), 0x33000000u);
        EXPECT_EQ(pixel(image, 50, firstLine + 1), 0xff3a4053u);
        EXPECT_EQ(pixel(image, 50, firstLine - 1), transparent);
        EXPECT_EQ(pixel(image, 3, firstLine), transparent);  // 5 pixels kept free at either end
        EXPECT_EQ(pixel(image, 96, firstLine), transparent);
    }
}

TEST_F(PopupMenuDrawing, BackgroundAndBorderComeFromTheSkin) {
    auto image = blankImage(120, 60);
    {
        juce::Graphics g(image);
        menu.drawPopupMenuBackground(g, 120, 60);
    }
    // The corner and the right edge show the border colour, the middle the background. The two
    // differ, so a fill without a border would fail.
    EXPECT_EQ(pixel(image, 0, 0), 0xff1c1f28u);
    EXPECT_EQ(pixel(image, 119, 30), 0xff1c1f28u);
    EXPECT_EQ(pixel(image, 60, 30), 0xff252b34u);
}

TEST_F(PopupMenuDrawing, HighlightAndTextColours) {
    const struct {
        const char* name;
        bool active, highlighted;
        // Expected colours of the row and of its text. An inactive row under the mouse is still
        // filled with the highlight, but its text keeps the inactive colour instead of turning
        // white.
        juce::uint32 fill, text;
    } cases[] = {
        {"plain", true, false, transparent, 0xffcacacau},
        {"highlighted", true, true, 0xff069dffu, 0xffffffffu},
        {"inactive", false, false, transparent, 0xffa0a7b9u},
        {"inactive highlighted", false, true, 0xff069dffu, 0xffa0a7b9u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = blankImage(200, 30);
        {
            juce::Graphics g(image);
            menu.drawPopupMenuItem(g, {0, 0, 200, 30}, false, c.active, c.highlighted, false, false,
                                   juce::String::fromUTF8("画线工具"), {}, nullptr, nullptr);
        }
        EXPECT_EQ(pixel(image, 195, 15), c.fill);   // inside the row, right of the text
        EXPECT_EQ(pixel(image, 0, 0), transparent); // the row is reduced by one pixel
        // The text starts after the 30-pixel tick column.
        EXPECT_TRUE(anyPixelIs(image, {30, 0, 80, 30}, juce::Colour(c.text)));
        // Columns 0 to 28 belong to the tick column, which stays free of the text colour since no
        // row here is ticked.
        EXPECT_FALSE(anyPixelIs(image, {0, 0, 29, 30}, juce::Colour(c.text)));
    }
}

TEST_F(PopupMenuDrawing, IdealRowSizes) {
    const struct {
        bool separator;
        // The standard height is the input, the other two the expected results. A text row is 30
        // high with or without a standard height. A separator is 50 wide; it is 2 high for a
        // standard height of 24, and 10 high when that is zero or negative.
        int standardHeight, width, height;
    } cases[] = {{false, 0, 120, 30}, {false, 24, 120, 30}, {true, 24, 50, 2}, {true, 0, 50, 10}, {true, -3, 50, 10}};
    for (const auto& c : cases) {
        int width = 0, height = 0;
        menu.getIdealPopupMenuItemSize("some text", c.separator, c.standardHeight, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// Table headers: a sorted column whose title is justified centred-left gets its arrow 7 pixels
// after the end of the title.
TEST(TableHeaderDrawing, SortArrowFollowsTheTitle) {
    LookAndFeel_S1 lookAndFeel;
    ScopedDefaultLookAndFeel scope(lookAndFeel);
    // The lookup is shared by all look-and-feels, not held by the one above, so it is cleared at
    // the end of the test to keep it from reaching later ones.
    LookAndFeelBase::setTitleJustificationLookup([](const juce::String&) { return juce::Justification::centredLeft; });
    juce::TableHeaderComponent header;
    const auto title = juce::String::fromUTF8("名称");
    // The title starts 8 pixels in and is measured in the 18-high header font. The measuring uses
    // the typeface of the default look-and-feel, so the scope above has to be in place first.
    const int arrowX = 8 + juce::Font(18.0f).getStringWidth(title) + 7;
    const juce::Colour active(0xff0078ffu);

    // The last round, with no flag, is the unsorted column: the same pixels are checked, but
    // sorted turns the expectations round.
    for (int flags : {int(juce::TableHeaderComponent::sortedForwards), int(juce::TableHeaderComponent::sortedBackwards), 0}) {
        SCOPED_TRACE(flags);
        auto image = blankImage(200, 30);
        {
            juce::Graphics g(image);
            lookAndFeel.drawTableHeaderColumn(g, header, title, 1, 200, 30, false, false, flags);
        }
        const bool sorted = flags != 0;
        // The shaft runs from y 9 to 21 on x; the head, 8 wide and 5 long, is at the top going
        // forwards and at the bottom going backwards.
        EXPECT_EQ(image.getPixelAt(arrowX, 15).getAlpha() > 0, sorted);
        // The widest whole row of the head. Going forwards the head covers y 9 to 14, so that is
        // row 13; going backwards it covers 16 to 21, so row 16. The head is about 3.6 pixels wide
        // there on either side of arrowX, which fully covers the pixels from arrowX - 3 to arrowX
        // + 2.
        const int headBaseRow = flags == juce::TableHeaderComponent::sortedForwards ? 13 : 16;
        EXPECT_EQ(pixel(image, arrowX - 3, headBaseRow) == active.getARGB(), sorted);
        EXPECT_EQ(pixel(image, arrowX + 2, headBaseRow) == active.getARGB(), sorted);
        // The head reaches 4 pixels to the left, so the column 5 pixels away is clear, sorted or
        // not.
        EXPECT_FALSE(anyPixelIs(image, {arrowX - 5, 0, 1, 30}, active));
        // The area ends 8 pixels before arrowX, short of the head, so the active colour found here
        // can only come from the title.
        EXPECT_EQ(anyPixelIs(image, {8, 0, arrowX - 16, 30}, active), sorted);  // the title, in the active colour
    }
    LookAndFeelBase::setTitleJustificationLookup(nullptr);
}

}  // namespace
