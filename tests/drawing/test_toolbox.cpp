// The drawing toolbox, the free-hand pen and its panel, and the tool default styles' file.
#include <filesystem>

#include "qv_build_paths.h"
#include "look/settings/damaged_files.h"
#include "drawing/brush.h"
#include "drawing_test_support.h"
#include "test_support/default_skin.h"
#include "look/text/utf8.h"
#include "run_until.h"

using namespace drawing_test;

namespace {

// Hosts the one shared toolbox in a bare component and records what it reports: ids sent through
// the tool signal go to picked, ids sent through the command signal to commands. Tests act through
// click and then compare these lists with the toolbox's own state.
class ToolboxTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // The toolbox alone: no manager answers its commands with dialogs.
        manager.reset();
        tools = CDrawLineTools::getInstance();
        chartArea.setSize(900, 600);
        chartArea.addChildComponent(tools);
        // The size is that of the row layout, 610 by 70, and the offset of 18 must survive a
        // change of layout, which BothLayoutsHaveTheirSizes checks.
        tools->setBounds(0, 18, static_cast<int>(tools->getPanelWidth()), static_cast<int>(tools->getPanelHeight()));
        tools->setVisible(true);
        tools->connectToolSignal([this](int id) { picked.push_back(id); });
        // The selection is noted inside the callback, because a look at it after the click could
        // not tell whether it was cleared before or after the command went out.
        tools->connectCommandSignal([this](int id) {
            commands.push_back(id);
            selectedAtCommand = tools->getSelectedToolId();
        });
    }
    void TearDown() override {
        // The toolbox is only detached here, since a JUCE component does not own its children. A
        // test that has already removed and deleted it passes through harmlessly.
        chartArea.removeAllChildren();
        DrawingTest::TearDown();
    }

    // triggerClick only posts the click, so the queue is delivered before returning; without that
    // the caller would check the state from before the click. A failed assertion in here ends this
    // helper, not the calling test.
    void click(int id) {
        auto* item = tools->findItem(id);
        ASSERT_NE(item, nullptr) << id;
        item->getMainButton().triggerClick();
        ASSERT_TRUE(run_until::deliverPosted());
    }

    juce::Component chartArea;
    // Not owned. It dangles once a test calls deleteInstance, so nothing may use it after that.
    CDrawLineTools* tools = nullptr;
    std::vector<int> picked, commands;
    int selectedAtCommand = 0;
};

// Rows of opaque pixels where a stroke crosses column x.
int strokeWidthAt(const juce::Image& image, int x) {
    int rows = 0;
    // Only pixels more than half opaque count, so a faint antialiased edge adds no row. The count
    // equals the stroke's thickness only where the stroke runs horizontally through the column.
    for (int y = 0; y < image.getHeight(); ++y)
        rows += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    return rows;
}

TEST_F(ToolboxTest, BothLayoutsHaveTheirSizes) {
    EXPECT_EQ(tools->getItems().size(), 17u);
    for (const auto& item : tools->getItems()) {
        EXPECT_TRUE(item->isVisible()) << item->getToolId();
        EXPECT_EQ(item->getMainButton().getBounds(), juce::Rectangle<int>(24, 24)) << item->getToolId();
        auto* button = dynamic_cast<juce::ImageButton*>(&item->getMainButton());
        EXPECT_TRUE(button->getNormalImage().isValid()) << item->getToolId();
    }
    EXPECT_EQ(tools->getPanelWidth(), 610.0f);
    EXPECT_EQ(tools->getPanelHeight(), 70.0f);
    // Tool 51 toggles the layout: the first click gives the column of 80 by 390, the second brings
    // back the row, both with the top left corner at (0, 18).
    click(51);
    EXPECT_EQ(tools->getLayoutMode(), CDrawLineTools::columnMode);
    EXPECT_EQ(tools->getBounds(), juce::Rectangle<int>(0, 18, 80, 390));
    click(51);
    EXPECT_EQ(tools->getBounds(), juce::Rectangle<int>(0, 18, 610, 70));
}

TEST_F(ToolboxTest, SelectionIsExclusiveAndReported) {
    click(2);  // the first group, showing 直线
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(tools->getSelectedToolId(), 2);
    click(2);  // again: deselected, nothing reported
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(tools->getSelectedToolId(), -1);

    // 46 arrives through the command signal and does not stay selected, unlike 47 below, which
    // remains selected as a mode.
    click(46);
    EXPECT_EQ(commands, std::vector<int>{46});
    EXPECT_EQ(tools->getSelectedToolId(), -1);  // only 46 selected
    click(47);
    EXPECT_EQ(tools->getSelectedToolId(), 47);  // the delete mode

    // A drawing tool is selected first so that 48 has a selection to clear; the recorded -1 shows
    // that it was gone by the time the command was reported.
    click(34);
    for (const int command : {48, 50}) {
        click(command);
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back(), command);
        EXPECT_EQ(selectedAtCommand, -1) << command;
    }
}

TEST_F(ToolboxTest, AGroupMenuChoiceBecomesTheGroupsToolAndIsReportedOnce) {
    auto* group = tools->findItem(2);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->buildGroupMenu().getNumItems(), 5);
    group->chooseFromMenu(7);
    EXPECT_EQ(picked, std::vector<int>{7});
    EXPECT_EQ(group->getToolId(), 7);
    EXPECT_TRUE(group->isSelected());
    EXPECT_EQ(group->getMainButton().getTooltip(), utf8("水平线"));
    // A JUCE menu dismissed without a choice returns 0, which must neither change the group's tool
    // 7 nor report anything.
    group->chooseFromMenu(0);
    EXPECT_EQ(picked, std::vector<int>{7});

    // A menu that closes after the toolbox went does nothing.
    std::unique_ptr<juce::ModalComponentManager::Callback> late(group->makeMenuCallback({}));
    chartArea.removeAllChildren();
    CDrawLineTools::deleteInstance();
    // 2 would be a valid choice in this group, so an unchanged list means the callback noticed the
    // missing toolbox rather than ignored the number.
    late->modalStateFinished(2);
    EXPECT_EQ(picked, std::vector<int>{7}) << "nothing reported";
}

TEST_F(ToolboxTest, ThePenDrawsInTheWidthsOfItsButtons) {
    click(70);
    auto* pen = tools->getFreehand();
    auto* panel = tools->getFreehandPanel();
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(pen->getBounds(), chartArea.getLocalBounds());
    // The panel hangs below the toolbox, its left edge on the pen button's. The button's x is
    // relative to the toolbox, and can be compared directly because the toolbox sits at x 0.
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(tools->findItem(70)->getX(), tools->getBottom(), 84, 66));

    pen->mouseDown(mouseAt(*pen, {10, 50}));
    pen->mouseDrag(mouseAt(*pen, {200, 50}));
    pen->mouseUp(mouseAt(*pen, {200, 50}));
    pen->mouseDown(mouseAt(*pen, {300, 300}));  // a click alone leaves no stroke
    pen->mouseUp(mouseAt(*pen, {300, 300}));
    EXPECT_EQ(pen->getStrokes().size(), 1u);

    // The one stroke drawn above is painted again after each button, so a new width also applies
    // to strokes already there. Column 100 lies inside its run from x 10 to 200, and the buttons
    // must give 2, 4 and 6 rows.
    for (int i = 0; i < 3; ++i) {
        panel->getWidthButtons()[i]->triggerClick();
        ASSERT_TRUE(run_until::deliverPosted());
        juce::Image image(juce::Image::ARGB, 300, 100, true);
        juce::Graphics g(image);
        pen->paint(g);
        EXPECT_EQ(strokeWidthAt(image, 100), 2 * (i + 1)) << i;
    }
    // The colour box uses the ARGB value itself as item id, cast to a signed int. The synchronous
    // notification makes the pen take the colour before the next line reads it.
    panel->getColourBox().setSelectedId(static_cast<int>(0xff2367ccu), juce::sendNotificationSync);
    EXPECT_EQ(pen->getStyle().colour, juce::Colour(0xff2367cc));
}

TEST_F(ToolboxTest, HidingTheToolboxClosesThePen) {
    click(70);
    ASSERT_NE(tools->getFreehand(), nullptr);
    tools->setVisible(false);
    EXPECT_EQ(tools->getFreehand(), nullptr);
    EXPECT_EQ(tools->getFreehandPanel(), nullptr);
    // The button must be released together with the pen; otherwise the toolbox would come back
    // showing a pen that no longer exists.
    EXPECT_FALSE(tools->findItem(70)->isSelected());
}

TEST_F(ToolboxTest, ClosingTheLastChartWithThePenOpenStoresThePensStyle) {
    click(70);
    // Index 2 is the third button, which is stored below as a thickness of 3.
    tools->getFreehandPanel()->getWidthButtons()[2]->triggerClick();
    ASSERT_TRUE(run_until::deliverPosted());
    tools->getFreehandPanel()->getColourBox().setSelectedId(static_cast<int>(0xff00ffffu), juce::sendNotificationSync);
    chartArea.removeAllChildren();
    // The file is read only after the toolbox has been deleted, so the style must have been stored
    // by the end of its destruction without any further action.
    CDrawLineTools::deleteInstance();

    juce::var stored = juce::JSON::parse(drawLineFolder().getChildFile("LineOption.json"));
    ASSERT_TRUE(stored.isArray());
    bool found = false;
    for (const auto& entry : *stored.getArray())
        if (static_cast<int>(entry["LINEID"]) == 70) {
            found = true;
            EXPECT_EQ(static_cast<int>(entry["LINETHICK"]), 3);
            // The colour is held as a signed number. Casting to int and then to an unsigned type
            // restores the bit pattern, so it can be compared with 0xff00ffff.
            EXPECT_EQ(static_cast<juce::uint32>(static_cast<int>(entry["COLOUR"])), 0xff00ffffu);
        }
    // Without this check, a file with no entry for the pen would pass, as the assertions in the
    // loop would never run.
    EXPECT_TRUE(found);
}

// Works on the options file inside a scratch folder. The tests put a file there before a
// LineOptionMgr is made, or inspect it after one has gone.
class LineOptionTest : public ScratchFolderTest {
protected:
    LineOptionTest() : ScratchFolderTest("qv_line_option") {}
    juce::File file() const { return dir.getChildFile("UserCustom/DrawLine/LineOption.json"); }
};

TEST_F(LineOptionTest, ReadsEntriesWithTheirDefaults) {
    ASSERT_TRUE(file().getParentDirectory().createDirectory());
    // The width 2.7 is cut to 2, -1 has all 32 bits set and so reads as opaque white, and the
    // entry without LINEID is found under id -1.
    ASSERT_TRUE(file().replaceWithText(R"([{"LINEID": 1, "LINETHICK": 2.7, "COLOUR": -1}, {"LINEMODE": 3}])"));
    LineOptionMgr options;
    LineOption one, none;
    ASSERT_TRUE(options.find(1, one));
    EXPECT_EQ(one.thick, 2.0f);
    EXPECT_EQ(one.colour, juce::Colours::white);
    EXPECT_EQ(one.font.getTypefaceName(), "Microsoft YaHei");
    EXPECT_EQ(one.font.getHeight(), 15.0f);
    ASSERT_TRUE(options.find(-1, none));
    EXPECT_EQ(none.lineMode, 3);
}

TEST_F(LineOptionTest, WritesWholeWidthsAndSignedColours) {
    {
        LineOptionMgr options;
        LineOption o;
        o.lineId = 3;
        o.thick = 2.7f;
        o.colour = juce::Colours::white;
        options.store(o);
        o.lineMode = 2;
        options.store(o);  // replaces, never a second entry
    }
    // Parsed after the manager's scope has closed, so its destructor has run. The width 2.7 is cut
    // to 2, not rounded to 3.
    const auto stored = juce::JSON::parse(file());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(static_cast<int>(stored[0]["LINETHICK"]), 2);
    EXPECT_EQ(static_cast<int>(stored[0]["COLOUR"]), -1);
    EXPECT_EQ(static_cast<int>(stored[0]["LINEMODE"]), 2);
}

// Damaged and hostile files are set aside as they were, told, and never written over.
TEST_F(LineOptionTest, AFileThatCannotBeReadIsSetAsideAndToldNotOverwritten) {
    const auto made = dir.getChildFile("made");
    ASSERT_TRUE(made.createDirectory().wasOk());
    const auto cutOff = made.getChildFile("cut_off.json");
    ASSERT_TRUE(cutOff.replaceWithText("[{\"LINEID\": 1,"));
    const auto deep = made.getChildFile("deep.json");
    // One million bytes stay below the size limit of 16777216, so it is the nesting that gets this
    // file refused.
    ASSERT_TRUE(deep.replaceWithText(juce::String::repeatedString("[", 1000000)));
    // Never created under this path: it only marks the case, and the loop makes the big file in
    // place instead of copying it.
    const auto huge = made.getChildFile("huge.json");  // 100 MB without content
    const struct {
        juce::File fixture;
        const char* reasonHas;
    } cases[] = {
        {cutOff, "not valid JSON"},
        {juce::File(QV_SOURCE_DIR "/tests/fixtures/damaged/empty.json"), "the file is empty"},
        {juce::File(QV_SOURCE_DIR "/tests/fixtures/damaged/lines_without_lines.json"), "not a JSON array"},
        // A lead byte without its continuation bytes right after a minus sign (JUCE's parser would
        // read on past the text's end to a number of 101 digits): no parser sees bytes that are
        // not UTF-8.
        {juce::File(QV_SOURCE_DIR "/tests/fixtures/damaged/line_option_lone_lead_byte.json"),
         "not UTF-8 text at byte 23"},
        // A minus sign before a NUL byte and a byte that is not UTF-8: the parser would read on
        // past the NUL to a long number.
        {juce::File(QV_SOURCE_DIR "/tests/fixtures/damaged/line_option_minus_at_nul.json"),
         "not UTF-8 text at byte 3"},
        {deep, "nested deeper than 64"},
        {huge, "more than the 16777216 bytes allowed"},
    };
    const auto aside = file().getSiblingFile("LineOption.json.damaged");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.getFileName());
        ASSERT_TRUE(file().getParentDirectory().createDirectory());
        // The copy set aside by the previous case must go, or it could stand in for one this case
        // failed to make.
        aside.deleteFile();
        if (c.fixture == huge) {
            ASSERT_TRUE(file().create().wasOk());
            // Extends the empty file to 104857600 bytes, which read as zeros, without writing them
            // out.
            std::filesystem::resize_file(file().getFullPathName().toStdString(), 100u << 20);
        } else {
            ASSERT_TRUE(c.fixture.copyFileTo(file()));
        }
        // Drops reports left from before, so that the single one expected below belongs to this
        // case.
        damaged_files::takeUnshown();
        {
            LineOptionMgr options;
            // Storing is what could write over the unreadable file, so it is done before the
            // original is looked for under its new name.
            options.store(LineOption());
        }
        // The huge file has no fixture to compare with, so its size has to do; the others must
        // match byte for byte.
        EXPECT_TRUE(c.fixture == huge ? aside.getSize() == 100 << 20 : aside.hasIdenticalContentTo(c.fixture));
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].reason.contains(c.reasonHas)) << told[0].reason;
        EXPECT_TRUE(juce::JSON::parse(file()).isArray());
    }
}

// A default born of a skin's random line colour follows the skin; one the user chose does not.
TEST_F(LineOptionTest, ADefaultFollowsTheSkinOnlyWhileItIsTheSkinsOwnLineColour) {
    DefaultSkin skin(0);
    const auto blackTwo = line_style::skinLineColour(2);
    const auto orange = juce::Colour(0xffff8c00);
    ASSERT_TRUE(file().getParentDirectory().createDirectory());
    // Tool 9 was stored before defaults followed the skin: its colour stays as written.
    ASSERT_TRUE(file().replaceWithText(R"([{"LINEID": 9, "COLOUR": -1}])"));
    {
        LineOptionMgr options;
        LineOption born, chosen, widened;
        born.lineId = 1;
        born.colour = blackTwo;
        born.skinColour = 2;
        options.store(born);
        chosen = born;
        chosen.lineId = 2;
        options.store(chosen);
        chosen.colour = orange;  // the settings dialog's OK with another colour
        chosen.skinColour = -1;
        options.store(chosen);
        widened = born;
        widened.lineId = 3;
        options.store(widened);
        widened.thick = 3.0f;  // OK with the width changed, the colour left as it was
        // The -1 alone does not cut the tie to the skin: the colour still equals the stored one,
        // so tool 3 must turn from blackTwo to whiteTwo. Tool 2 gets the same -1 but another
        // colour, and stays orange.
        widened.skinColour = -1;
        options.store(widened);
    }
    skin.use(1);
    // A second manager reads the file under the other skin, so the tie to the skin has to survive
    // being written and loaded.
    LineOptionMgr options;
    struct Case {
        int id;
        juce::Colour inWhite;
    };
    const auto whiteTwo = line_style::skinLineColour(2);
    // If both skins had the same colour here, the cases below could not tell a default that
    // follows from one that stays.
    ASSERT_NE(whiteTwo, blackTwo);
    for (const Case c : {Case{1, whiteTwo}, Case{2, orange}, Case{3, whiteTwo}, Case{9, juce::Colours::white}}) {
        LineOption found;
        ASSERT_TRUE(options.find(c.id, found)) << c.id;
        EXPECT_EQ(found.colour, c.inWhite) << c.id;
    }
    LineOption widened;
    options.find(3, widened);
    EXPECT_EQ(widened.thick, 3.0f);
}

}  // namespace
