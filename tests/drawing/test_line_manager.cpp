// The line manager: the tool table, picking tools, views, default styles, deleting, the menus
// and the two dialogs, also when the security changes or the manager goes while one is open.
#include <map>

#include "look/dialogs/common_dialog.h"
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "drawing/set_line.h"
#include "drawing/two_point_lines.h"
#include "drawing_test_support.h"
#include "picture_support.h"
#include "test_support/modal_dialogs.h"
#include "run_until.h"
#include "test_support/shown_menus.h"
#include "look/text/utf8.h"

using namespace drawing_test;

namespace {

// Adds level segments at a chosen height, so that tests can tell lines apart by colour and
// position.
class LineManagerTest : public DrawingTest {
protected:
    std::shared_ptr<CLine> segment(float y, juce::Colour colour) {
        auto line = draw(1, {TestChart::centre(2), y}, {TestChart::centre(8), y});
        // Set on the line's data directly, so the tool's stored default is not touched; only the
        // settings dialog and a tool's first object are expected to change that.
        line->getLineData().Color = colour;
        return line;
    }
};

TEST_F(LineManagerTest, TheToolTableMakesEachBuiltToolWithItsIdAndName) {
    struct Case {
        int id;
        const char* name;
        int anchors;
    };
    for (const Case c : {Case{1, "线段", 2}, Case{2, "直线", 2}, Case{3, "箭头线", 2}, Case{4, "射线", 2},
                         Case{7, "水平线", 1}, Case{8, "垂直线", 1}}) {
        auto line = manager->createLine(c.id);
        ASSERT_NE(line, nullptr) << c.id;
        EXPECT_EQ(line->getLineData().Id, c.id);
        EXPECT_EQ(line->getLineData().name, utf8(c.name));
        EXPECT_EQ(line->getKeyPointCount(), c.anchors);
    }
    const auto before = manager->getLines().size();
    // Ids that make no line, among them 47, 48 and 50, which other tests here use as commands for
    // deleting, deleting all and the settings. They must give null and leave the list as it was,
    // as must the -1 that means no tool is selected.
    for (const int id : {0, 22, 24, 27, 28, 46, 47, 48, 49, 50, 51, 70, -1, 200})
        EXPECT_EQ(manager->createLine(id), nullptr) << id;
    EXPECT_EQ(manager->getLines().size(), before);
}

TEST_F(LineManagerTest, PickingAToolDropsTheUnfinishedOneAndDeselectsTheSelected) {
    auto finished = draw(1, {20, 20}, {60, 60});
    manager->onToolPicked(2);
    auto unfinished = manager->getLines().back();
    // The first of two anchors, so the line is begun but not finished when the next tool is
    // picked.
    press(*manager, *unfinished, {30, 30});
    manager->onToolPicked(4);
    // The finished segment and the fresh line of tool 4; the half-drawn one of tool 2 is gone, not
    // left as a third.
    ASSERT_EQ(manager->getLines().size(), 2u);
    EXPECT_EQ(manager->getLines()[0], finished);
    EXPECT_EQ(finished->getState(), CLine::stateIdle);
    EXPECT_FALSE(finished->isSelected());
    EXPECT_EQ(manager->getLines()[1]->getLineData().Id, 4);
    EXPECT_EQ(manager->getDrawingState(), CLine::stateNew);
}

TEST_F(LineManagerTest, OnlyTheCurrentViewsLinesShow) {
    auto daily = draw(1, {20, 20}, {60, 60});
    auto hidden = draw(2, {20, 80}, {60, 90});
    // Set after drawing, so that coming back to its own view must not make it visible again.
    hidden->getLineData().IsHide = true;
    manager->setPeriod(6);
    auto weekly = draw(1, {20, 120}, {60, 160});
    // A line outside the view stays in getLines() and is only made invisible. A view is the period
    // together with the right, so the change to right 1 further down hides the daily line although
    // its period matches.
    EXPECT_FALSE(daily->isVisible());
    EXPECT_TRUE(weekly->isVisible());
    manager->setPeriod(5);
    EXPECT_TRUE(daily->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(weekly->isVisible());
    // Runs over the lines of both views: a change of view leaves none selected or half-edited,
    // whether it shows or not.
    for (const auto& line : manager->getLines()) {
        EXPECT_EQ(line->getState(), CLine::stateIdle);
        EXPECT_FALSE(line->isSelected());
    }
    manager->setRecoverRight(1);
    EXPECT_FALSE(daily->isVisible());
}

TEST_F(LineManagerTest, ATakesTheStyleOfItsToolsFirstObjectOrItsStoredDefault) {
    auto first = segment(20, juce::Colours::orange);
    first->getLineData().Thick = 3;
    // The style comes from the tool's first object wherever it lies, so the new segment in period
    // 6 takes orange and 3 from the one in period 5.
    manager->setPeriod(6);
    auto second = draw(1, {20, 80}, {60, 90});
    EXPECT_EQ(second->getLineData().Color, juce::Colours::orange);
    EXPECT_EQ(second->getLineData().Thick, 3.0f);

    // The first object of a tool stores its random colour as the tool's default.
    auto ray = draw(4, {20, 80}, {60, 90});
    LineOption option;
    // Tool 4 had no object to copy from, so its colour was drawn at random and must now be found
    // as the default.
    ASSERT_TRUE(LineOptionMgr::getInstance()->find(4, option));
    EXPECT_EQ(option.colour, ray->getLineData().Color);
}

TEST_F(LineManagerTest, AToolsRandomFirstColourFollowsTheSkinOverARestart) {
    auto first = draw(1, {20, 80}, {60, 90});
    // The colour's place among the skin's line colours. This place, not the colour itself, must
    // outlast the restart, so that another skin can show its own colour of the same place; a
    // negative index would mean it is not a skin colour.
    const int index = line_style::skinLineColourIndex(first->getLineData().Color);
    ASSERT_GE(index, 0);
    const auto inBlack = first->getLineData().Color;
    // A remaining segment would pass on its own colour, and the stored default would not be
    // tested.
    manager->deleteAllInView();
    first.reset();
    // The program ends in the black skin and starts again in the white one.
    manager.reset();
    CDrawLineTools::deleteInstance();
    LookAndFeel_S2 white;
    // The skin must be the default before the manager opens, as it would be when the program
    // starts.
    juce::LookAndFeel::setDefaultLookAndFeel(&white);
    openManager();
    auto again = draw(1, {20, 80}, {60, 90});
    EXPECT_EQ(again->getLineData().Color, white.findColour(colour_ids::formulaLine1 + index));
    EXPECT_NE(again->getLineData().Color, inBlack);
    // The white skin is a local object, so the line, the manager and the tools made under it go
    // first, and the fixture's skin is the default again before it is destroyed.
    again.reset();
    manager.reset();
    CDrawLineTools::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

// The channel tools' built-in yellow is the black skin's own; the white skin shows its own line
// colour of the same place among the nine, over restarts both ways, until the user chooses one.
TEST_F(LineManagerTest, AChannelsBuiltInYellowFollowsTheSkinTillAColourIsChosen) {
    LookAndFeel_S2 white;
    const juce::Colour yellow(0xffffff00);
    const auto whiteLine = white.findColour(colour_ids::formulaLine1 + line_style::yellowLineColour);
    // Were the two equal, the steps below could not show that the colour follows the skin.
    ASSERT_NE(whiteLine, yellow);
    const auto orange = juce::Colour(0xffff8c00);
    const int channels[] = {5, 6, 52, 53, 54, 55, 56, 57};
    // The colour each channel tool's new object gets after the program starts in that skin.
    auto coloursAfterRestartIn = [&](juce::LookAndFeel& look) {
        manager.reset();
        CDrawLineTools::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        openManager();
        std::map<int, juce::Colour> colours;
        for (const int id : channels)
            colours[id] = manager->createLine(id)->getLineData().Color;
        manager->deleteAllInView();
        return colours;
    };
    struct Step {
        const char* what;
        juce::LookAndFeel* look;
        juce::Colour channel, parallel;
        bool userChoosesOrange;
    };
    // Run in order, each building on the defaults stored so far. The choice in "black again" is
    // made after that step's checks, so it still expects yellow; from the next step on tool 5
    // stays orange in both skins while the other channels keep changing between yellow and the
    // white skin's colour.
    const Step steps[] = {
        {"first start, black", skin.get(), yellow, yellow, false},
        {"white", &white, whiteLine, whiteLine, false},
        {"black again", skin.get(), yellow, yellow, true},
        {"white after the choice", &white, whiteLine, orange, false},
        {"black after the choice", skin.get(), yellow, orange, false},
    };
    for (const auto& step : steps) {
        auto colours = coloursAfterRestartIn(*step.look);
        for (const int id : channels)
            EXPECT_EQ(colours[id], id == 5 ? step.parallel : step.channel) << step.what << ", tool " << id;
        if (step.userChoosesOrange) {
            // The settings dialog's OK with another colour for the parallel line.
            LineOption option;
            // Fills in the stored option first, so that only the colour changes and the rest of
            // the style is kept.
            EXPECT_TRUE(LineOptionMgr::getInstance()->find(5, option));
            option.lineId = 5;
            option.colour = orange;
            // -1 says the colour has no place in the skin. With an index left here the next start
            // in white would put the skin's colour over the orange.
            option.skinColour = -1;
            LineOptionMgr::getInstance()->store(option);
        }
    }
    manager.reset();
    CDrawLineTools::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

TEST_F(LineManagerTest, TheSameCodeIsNoChange) {
    draw(1, {20, 20}, {60, 60});
    manager->setSecurity("SH600000");
    EXPECT_EQ(manager->getLines().size(), 1u);
    // No folder means no save was made: setting the code already shown neither writes nor reloads.
    EXPECT_FALSE(drawLineFolder().exists());
}

TEST_F(LineManagerTest, DeleteKeyDeletesTheSelectedLineOnly) {
    auto line = draw(1, {20, 20}, {60, 60});
    // With nothing selected the key is reported as not handled and the line stays.
    line->setSelected(false);
    EXPECT_FALSE(manager->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(manager->getLines().size(), 1u);
    line->setSelected(true);
    EXPECT_FALSE(manager->keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(manager->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(manager->getLines().empty());
    // Deleting takes the component out of the layer as well as the line out of the list.
    EXPECT_EQ(manager->getNumChildComponents(), 0);
}

TEST_F(LineManagerTest, TheDeleteToolDeletesOneLineAndEndsOnRelease) {
    // The lines lie 100 pixels apart, so a press at height 200 can only mean the other one.
    auto keep = draw(1, {20, 300}, {60, 300});
    auto gone = draw(1, {TestChart::centre(2), 200}, {TestChart::centre(8), 200});
    auto* tools = CDrawLineTools::getInstance();
    tools->selectTool(47);
    const juce::Point<float> on(TestChart::centre(5), 200);
    move(*manager, *gone, on);
    EXPECT_TRUE(gone->showsDeleteCursor());
    press(*manager, *gone, on);
    ASSERT_EQ(manager->getLines().size(), 1u);
    EXPECT_EQ(manager->getLines()[0], keep);
    // One deletion uses the tool up; -1 is no tool.
    EXPECT_EQ(tools->getSelectedToolId(), -1);

    // A release anywhere ends the delete mode.
    tools->selectTool(47);
    // The point is far from the line at height 300, so the release ends the mode without deleting.
    release(*manager, *keep, {250, 10});
    EXPECT_EQ(tools->getSelectedToolId(), -1);
    EXPECT_EQ(manager->getLines().size(), 1u);
}

// The Menu key and Shift+F10 reach the selected drawing's menu through the function a right click
// on it calls: the same entries. With nothing selected the layer has no menu for them and leaves
// them to its chart.
TEST_F(LineManagerTest, TheMenuKeysOpenTheSelectedDrawingsMenuAsARightClickDoes) {
    auto line = draw(1, {20, 20}, {60, 60});
    line->setSelected(true);
    // The point (40, 40) lies in the middle of the segment from (20, 20) to (60, 60), and the line
    // is selected beforehand.
    const auto rightUp = mouseAt(*manager, {40, 40}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    const auto byMouse = shown_menus::openedBy([&] { manager->mouseUp(rightUp); });
    // Two empty lists would compare equal below and prove nothing.
    ASSERT_FALSE(byMouse.empty()) << "no menu by the right click";
    bool opened = false;
    EXPECT_EQ(shown_menus::openedBy([&] { opened = menu_keys::openIn(manager.get()); }), byMouse);
    EXPECT_TRUE(opened);
    line->setSelected(false);
    EXPECT_FALSE(menu_keys::openIn(manager.get()));
}

TEST_F(LineManagerTest, AMenuResultAfterTheManagerWentDoesNothing) {
    auto line = draw(1, {20, 20}, {60, 60});
    auto callback = manager->lineMenuCallback();
    // Run as if the user had chosen 47 in the menu: the line goes while the manager is there.
    callback(47);
    EXPECT_TRUE(manager->getLines().empty());

    draw(1, {20, 20}, {60, 60});
    // Taken while the manager lives and called after it went, as happens when a chart closes under
    // an open menu. The callback must notice that its manager is gone and neither delete nor open
    // anything.
    auto late = manager->lineMenuCallback();
    manager.reset();
    const int windows = juce::TopLevelWindow::getNumTopLevelWindows();
    late(47);
    late(50);
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), windows) << "no settings dialog";
}

TEST_F(LineManagerTest, SettingsWithoutLinesShowTheNotice) {
    juce::String shown;
    {
        // Must exist before the command is given, because its function acts on the dialog while
        // that is open.
        WhileModal closeIt([&](CQvCommonDialog& dialog) {
            // The notice is a plain label, whereas the settings would be a CSet_Line; with another
            // content the text stays empty and the comparison fails.
            if (auto* label = dynamic_cast<juce::Label*>(dialog.getContentComponent()))
                shown = label->getText();
            dialog.exitModalState(0);
        });
        manager->onCommand(50);
    }
    EXPECT_EQ(shown, utf8("抱歉,暂时没有画线需要设置。"));
}

TEST_F(LineManagerTest, CancelLeavesEveryLineAsItWas) {
    // Two segments with different colours and widths, so that cancelling has to give each line its
    // own values back; restoring one common style would show.
    auto red = segment(20, juce::Colours::red);
    auto blue = segment(60, juce::Colours::blue);
    blue->getLineData().Thick = 2;
    for (const juce::String ending : {"cancel", "close"}) {
        WhileModal edit([&](CQvCommonDialog& dialog) {
            auto* settings = dynamic_cast<CSet_Line*>(dialog.getContentComponent());
            ASSERT_NE(settings, nullptr);
            ASSERT_NE(settings->getEditor(), nullptr);
            // triggerClick() only posts the click, while the line type is set synchronously. That
            // is why the type alone is checked inside this function; posted clicks come later, in
            // the order they were made.
            settings->getEditor()->getThicknessButtons()[2]->triggerClick();
            settings->getEditor()->getLineTypeBox().setSelectedId(3, juce::sendNotificationSync);
            // Live: every segment takes the change.
            EXPECT_EQ(blue->getLineData().LineMode, 3);
            if (ending == "cancel")
                settings->getCancelButton().triggerClick();
            else
                dialog.exitModalState(0);
        });
        manager->onCommand(50);
        // Delivers the clicks and other messages still waiting, so the values are read after
        // everything has taken effect.
        ASSERT_TRUE(run_until::deliverPosted());
        EXPECT_EQ(red->getLineData().Color, juce::Colours::red) << ending;
        EXPECT_EQ(red->getLineData().Thick, 1.0f) << ending;
        EXPECT_EQ(blue->getLineData().Color, juce::Colours::blue) << ending;
        EXPECT_EQ(blue->getLineData().Thick, 2.0f) << ending;
        EXPECT_EQ(blue->getLineData().LineMode, 1) << ending;
    }
}

TEST_F(LineManagerTest, OkAppliesWhatChangedAndStoresTheToolsDefault) {
    auto red = segment(20, juce::Colours::red);
    auto blue = segment(60, juce::Colours::blue);
    WhileModal edit([&](CQvCommonDialog& dialog) {
        auto* settings = dynamic_cast<CSet_Line*>(dialog.getContentComponent());
        ASSERT_NE(settings, nullptr);
        // Only the line type is touched. OK must carry over just this change: both segments take
        // type 2, but blue keeps its own colour.
        settings->getEditor()->getLineTypeBox().setSelectedId(2, juce::sendNotificationSync);
        settings->getOkButton().triggerClick();
    });
    manager->onCommand(50);
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_EQ(red->getLineData().LineMode, 2);
    EXPECT_EQ(blue->getLineData().LineMode, 2);
    EXPECT_EQ(blue->getLineData().Color, juce::Colours::blue);
    LineOption option;
    ASSERT_TRUE(LineOptionMgr::getInstance()->find(1, option));
    EXPECT_EQ(option.lineMode, 2);
}

TEST_F(LineManagerTest, ASecurityChangeEndsAnOpenDialogAsCancelFirst) {
    auto red = segment(20, juce::Colours::red);
    WhileModal switchAway([&](CQvCommonDialog& dialog) {
        auto* settings = dynamic_cast<CSet_Line*>(dialog.getContentComponent());
        ASSERT_NE(settings, nullptr);
        // The click is posted and the security changes right after it, so the click may arrive
        // when the dialog is already over. It must not reach the lines or the file then either.
        settings->getEditor()->getThicknessButtons()[2]->triggerClick();
        manager->setSecurity("SZ000001");
    });
    manager->onCommand(50);
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_TRUE(manager->getLines().empty());
    // Reads the file written on leaving. A width of 1 shows that the dialog was cancelled before
    // that save, so no half-made change was stored.
    manager->setSecurity("SH600000");
    ASSERT_EQ(manager->getLines().size(), 1u);
    EXPECT_EQ(manager->getLines()[0]->getLineData().Thick, 1.0f);
}

TEST_F(LineManagerTest, ClosingTheChartDuringADialogRunsNothingOnTheGoneManager) {
    segment(20, juce::Colours::red);
    // The settings and the question before deleting all, each losing its manager while it is open.
    for (const int command : {50, 48}) {
        {
            // Destroys the manager from inside its own command, so after the dialog returns the
            // command must not touch its members.
            WhileModal closeChart([&](CQvCommonDialog&) { manager.reset(); });
            manager->onCommand(command);
        }
        ASSERT_TRUE(run_until::deliverPosted());
        EXPECT_EQ(manager, nullptr);
        openManager();
        // The line was saved as the manager went and is read back by the new one, so the second
        // command starts with the same single line.
        ASSERT_EQ(manager->getLines().size(), 1u) << command;
        EXPECT_EQ(manager->getLines()[0]->getLineData().Thick, 1.0f);
    }
}

TEST_F(LineManagerTest, DeleteAllAsksAndAnOpenQuestionCancelsOnASecurityChange) {
    segment(20, juce::Colours::red);
    struct Case {
        const char* button;
        std::size_t left;
    };
    // Cancel comes first because confirming removes the line that both cases need.
    for (const Case c : {Case{"取 消", 1u}, Case{"确 定", 0u}}) {
        WhileModal answer([&](CQvCommonDialog& dialog) {
            auto* button = findButton(*dialog.getContentComponent(), utf8(c.button));
            ASSERT_NE(button, nullptr);
            button->triggerClick();
        });
        manager->onCommand(48);
        ASSERT_TRUE(run_until::deliverPosted());
        EXPECT_EQ(manager->getLines().size(), c.left) << c.button;
    }

    segment(20, juce::Colours::red);
    manager->setSecurity("SZ000001");
    // One line under each code now, so a confirmation that went through would show, whichever
    // security it hit.
    segment(20, juce::Colours::red);
    {
        // The security changes while the question is open, then the user confirms.
        WhileModal switchAway([&](CQvCommonDialog& dialog) {
            // Looked up before the switch, which ends the question. The click is then posted and
            // arrives later, when it must count for nothing: neither the lines of the new security
            // nor those of the old one may go.
            auto* ok = findButton(*dialog.getContentComponent(), utf8("确 定"));
            manager->setSecurity("SH600000");
            ok->triggerClick();
        });
        manager->onCommand(48);
    }
    ASSERT_TRUE(run_until::deliverPosted());
    EXPECT_EQ(manager->getLines().size(), 1u);
    manager->setSecurity("SZ000001");
    // The old security's line was saved on the switch and is still there on return.
    EXPECT_EQ(manager->getLines().size(), 1u);
}

}  // namespace

namespace {

// 画线设置 by keys, in each skin: the button with the keys wears the focus ring
// (<build>/screenshots/drawing/{black,white}_settings_focus.png), and Escape there ends the dialog
// as 取 消 does, every line as it was.
TEST_F(LineManagerTest, TheSettingsWearTheFocusRingAndEscapeCancels) {
    auto red = segment(20, juce::Colours::red);
    LookAndFeel_S2 white;
    // The casts give both entries one type, which the braced list needs to be deduced.
    for (auto* skinUsed : {static_cast<juce::LookAndFeel*>(skin.get()), static_cast<juce::LookAndFeel*>(&white)}) {
        juce::LookAndFeel::setDefaultLookAndFeel(skinUsed);
        const juce::String skinName = skinUsed == skin.get() ? "black" : "white";
        SCOPED_TRACE(skinName.toStdString());
        bool ringShown = false, ended = false;
        WhileModal edit([&](CQvCommonDialog& dialog) {
            auto* settings = dynamic_cast<CSet_Line*>(dialog.getContentComponent());
            ASSERT_NE(settings, nullptr);
            // A change for Escape to undo; without it the final check of the width would hold
            // anyway.
            settings->getEditor()->getThicknessButtons()[2]->triggerClick();
            auto& ok = settings->getOkButton();
            ok.grabKeyboardFocus();
            const auto ring = ok.findColour(colour_ids::focusMark);
            // Focus and outline may take effect only after further messages, so the picture is
            // taken again until the ring shows. The button's bounds are widened by 2 pixels, and
            // the middle of that top edge, 2 pixels above the button, must have the focus colour.
            ringShown = run_until::runUntil([&] {
                const auto picture = dialog.createComponentSnapshot(dialog.getLocalBounds());
                const auto top = dialog.getLocalArea(ok.getParentComponent(), ok.getBounds()).expanded(2);
                return ok.hasFocusOutline() && picture.getPixelAt(top.getCentreX(), top.getY()) == ring;
            });
            drawing_test::savePicture(dialog.createComponentSnapshot(dialog.getLocalBounds()), skinName + "_settings_focus");
            // Sent through the window's peer, the way a real key arrives, so it passes the focused
            // button first and must still end the dialog.
            dialog.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
            ended = run_until::runUntil([&] { return !dialog.isCurrentlyModal(false); });
            // Closes the dialog by hand when Escape did not, so the test reports the failure
            // instead of waiting for ever.
            if (!ended)
                dialog.exitModalState(0);
        });
        manager->onCommand(50);
        EXPECT_TRUE(ringShown) << "no ring around 确 定";
        EXPECT_TRUE(ended) << "Escape left it open";
        EXPECT_EQ(red->getLineData().Thick, 1.0f) << "Escape keeps every line as it was";
    }
    // The white skin ends with this test and must not remain the default.
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

}  // namespace
