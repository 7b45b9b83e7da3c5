// Collapse buttons: which child each type hides, where the button sits, its pictures, the
// nearest split in the button's direction, and the state kept per user.
#include "look/settings/custom_mgr.h"
#include "layout_test_support.h"

namespace {

// Puts two charts side by side or one above the other, presses the collapse button and checks
// which panes stay visible, where they and the button lie, and what is stored. The fixture writes
// four pictures of different colours before a page is built, so one pixel tells which picture the
// button shows. The JSON helpers vary the button type and, side by side, an optional archive part.
// The folded state goes through CustomMgr: a test sets it before building, or reads it back once
// the page is gone.
const juce::Colour leftPicture(0xffff0000), leftHover(0xffaa0000), rightPicture(0xff00ff00), rightHover(0xff00aa00);

class CollapseTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        const auto res = dir.getChildFile("res");
        writeSolidPng(res.getChildFile("extend_btn_left.png"), leftPicture, 10, 80);
        writeSolidPng(res.getChildFile("extend_btn_left_hover.png"), leftHover, 10, 80);
        writeSolidPng(res.getChildFile("extend_btn_right.png"), rightPicture, 10, 80);
        writeSolidPng(res.getChildFile("extend_btn_right_hover.png"), rightHover, 10, 80);
    }

    // The count is expected, not asserted, because the method returns a reference; with no button
    // at(0) throws instead of reading past the vector.
    juce::ImageButton& onlyButton() {
        const auto buttons = collapseButtons();
        EXPECT_EQ(buttons.size(), 1u);
        return *buttons.at(0);
    }

    // One pixel is enough because the pictures are solid. A button without a picture gives the
    // default transparent colour, which equals none of the four.
    static juce::Colour pictureOf(juce::ImageButton& button) {
        const auto image = button.getNormalImage();
        return image.isValid() ? image.getPixelAt(0, 0) : juce::Colour();
    }
};

// The archive text is placed right after the type number, so it must bring its own leading comma.
juce::String sideBySide(int type, const char* archive = "") {
    return juce::String(R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.5, "EXTENDBUTTONTYPE": )") + juce::String(type) +
           archive + R"(, "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})";
}

juce::String stacked(int type) {
    return juce::String(R"({"RESIZEBAR": 1, "HIGHTPERCENT": 0.5, "EXTENDBUTTONTYPE": )") + juce::String(type) +
           R"(, "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A"}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}})";
}

TEST_F(CollapseTest, EachTypeHidesItsChildAndTheNextClickShowsBoth) {
    struct Case {
        juce::String layout;
        const char* hidden;
        const char* stays;
    };
    const Case cases[] = {
        {stacked(1), "KChart_A", "KChart_B"},
        {stacked(2), "KChart_B", "KChart_A"},
        {sideBySide(3), "KChart_A", "KChart_B"},
        {sideBySide(4), "KChart_B", "KChart_A"},
    };
    for (const auto& c : cases) {
        build(c.layout.toRawUTF8(), 1000, 500);
        ASSERT_TRUE(paneVisible("KChart_A") && paneVisible("KChart_B")) << c.layout;
        // Taken before the first click, so that the second click can be held to the exact old
        // split.
        const auto openA = boundsOf("KChart_A"), openB = boundsOf("KChart_B");
        auto& button = onlyButton();

        click(button);
        EXPECT_FALSE(paneVisible(c.hidden)) << c.layout;
        EXPECT_TRUE(paneVisible(c.stays)) << c.layout;
        // 97 percent of 500000 is 485000: a strip of 10 pixels left along a 1000 wide pane still
        // passes with 490000, a child that kept its half fails with 250000.
        EXPECT_GE(boundsOf(c.stays).getWidth() * boundsOf(c.stays).getHeight(), 1000 * 500 * 97 / 100)
            << "the child that stays fills the split: " << c.layout;

        click(button);
        EXPECT_TRUE(paneVisible("KChart_A") && paneVisible("KChart_B")) << c.layout;
        EXPECT_EQ(boundsOf("KChart_A"), openA) << c.layout;
        EXPECT_EQ(boundsOf("KChart_B"), openB) << c.layout;
        root.reset();
    }
}

TEST_F(CollapseTest, ALeftCollapseSavedAsFoldedOpensFoldedWithTheOpeningPicture) {
    CustomMgr::getInstance()->setArchive("min_side_column", juce::JSON::parse(R"({"extendButton": false})"));
    build(sideBySide(3, R"(, "Archive": {"ArchiveName": "min_side_column"})").toRawUTF8(), 1000, 500);
    auto& button = onlyButton();
    EXPECT_FALSE(paneVisible("KChart_A"));
    // Two of the 1000 pixels stay outside the child, here on the left because the left side is
    // folded.
    EXPECT_EQ(boundsOf("KChart_B"), juce::Rectangle<int>(2, 0, 998, 500));
    EXPECT_EQ(pictureOf(button), rightPicture) << "points to where the hidden side comes from";
    EXPECT_EQ(button.getOverImage().getPixelAt(0, 0), rightHover);
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(0, 210, 10, 80)) << "just inside the remaining child";

    click(button);
    EXPECT_TRUE(paneVisible("KChart_A") && paneVisible("KChart_B"));
    EXPECT_EQ(pictureOf(button), leftPicture);
    // The button is centred in height, (500 - 80) / 2 = 210, and spans x 492 to 502, across the
    // middle of the split at 500.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(492, 210, 10, 80)) << "over the splitter, against the left child";
}

TEST_F(CollapseTest, TheStateIsStoredPerUserAndTheNextPageOpensWithIt) {
    const auto layout = sideBySide(4, R"(, "Archive": {"ArchiveName": "mystock_charts"})");
    build(layout.toRawUTF8(), 1000, 500);
    EXPECT_TRUE(paneVisible("KChart_B")) << "no record yet: extended";
    click(onlyButton());
    EXPECT_FALSE(paneVisible("KChart_B"));
    root.reset();

    juce::var record;
    CustomMgr::getInstance()->getArchive("mystock_charts", record);
    // Comparing the whole record on one line also shows that no other key was written.
    EXPECT_EQ(juce::JSON::toString(record, true), R"({"extendButton": false})");

    build(layout.toRawUTF8(), 1000, 500);
    EXPECT_FALSE(paneVisible("KChart_B")) << "the page opens as the user left it";
    EXPECT_EQ(boundsOf("KChart_A"), juce::Rectangle<int>(0, 0, 998, 500));
    click(onlyButton());
    EXPECT_TRUE(paneVisible("KChart_B"));
}

TEST_F(CollapseTest, StackedButtonsLieBetweenTheChildrenWithoutPictures) {
    build(stacked(2).toRawUTF8(), 800, 500);
    auto& button = onlyButton();
    // Centred in width, (800 - 80) / 2 = 360, and starting at half the height, 250; the
    // side-by-side button's 10 x 80 is turned to 80 x 10.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(360, 250, 80, 10));
    EXPECT_FALSE(button.getNormalImage().isValid());

    click(button);
    EXPECT_EQ(boundsOf("KChart_A"), juce::Rectangle<int>(0, 0, 800, 490)) << "the strip stays for the button";
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(360, 490, 80, 10));
}

TEST_F(CollapseTest, AButtonOnAStackedPaneFoldsTheNearestSideBySideSplit) {
    // A side column (a stacked pair) beside a chart; the column's button folds the column away.
    build(R"({"RESIZEBAR": 0, "RESIZEDCOMPONENT": 2,
              "FIRSTCOMPONENT": {"CONTENTNAME": "MinuteView"},
              "SECONDCOMPONENT": {"WIDTH": 300, "RESIZEBAR": 1, "RESIZEDCOMPONENT": 1, "EXTENDBUTTONTYPE": 4,
                  "FIRSTCOMPONENT": {"CONTENTNAME": "KChart_A", "HIGHT": 52}, "SECONDCOMPONENT": {"CONTENTNAME": "KChart_B"}}})",
          1000, 500);
    // Type 4 hides a second child, but the split that carries it is stacked, so it acts on the
    // outer split, whose second child is the whole column.
    click(onlyButton());
    EXPECT_FALSE(paneVisible("KChart_A"));
    EXPECT_FALSE(paneVisible("KChart_B"));
    EXPECT_EQ(boundsOf("MinuteView"), juce::Rectangle<int>(0, 0, 998, 500));

    click(onlyButton());
    EXPECT_TRUE(paneVisible("KChart_A") && paneVisible("KChart_B"));
    // 1000 less the column's fixed 300 leaves 700.
    EXPECT_EQ(boundsOf("MinuteView"), juce::Rectangle<int>(0, 0, 700, 500));
}

TEST_F(CollapseTest, APaneWithoutAButtonLeavesTheContentsSettingsAlone) {
    // The chart keeps its own settings under the archive name its leaf also carries.
    CustomMgr::getInstance()->setArchive("KChart", juce::JSON::parse(R"({"Period": 5})"));
    // The leaf has an archive name but no EXTENDBUTTONTYPE. The page is destroyed before the
    // record is read, so a write during teardown would show too.
    build(R"({"CONTENTNAME": "KChart", "Archive": {"ArchiveName": "KChart", "mainModule": true}})");
    root.reset();

    juce::var record;
    CustomMgr::getInstance()->getArchive("KChart", record);
    EXPECT_EQ(juce::JSON::toString(record, true), R"({"Period": 5})");
}

}  // namespace
