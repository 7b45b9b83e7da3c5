// The indicator tab bar: its groups, the lists they show, the indicators marked as shown,
// combinations, clicks, and the trapezoid buttons' shapes.
#include "formula/gbk_text.h"
#include "indicator/indicator_fixture.h"
#include "kline/indicator/formula_tools.h"
#include "look/text/utf8.h"

namespace {

using namespace kline_test;

using FormulaToolsTest = IndicatorTest;

// Drives the tab bar without a chart: a recording listener supplies the names on show and keeps
// the names the bar reports back. The tests pick a group through choose(), then compare the bar's
// buttons, toggled tabs and the recorded names with exact lists, so order counts. The bar asks the
// listener for the shown names, so a changed list appears only after another choose() or a
// syncSelection(). Each listener is declared before its bar and therefore outlives it.
struct Owner : CK_FormulaTools::Listener {
    void getShownIndicators(std::vector<juce::String>& names) override { names = shown; }
    void tabClicked(const juce::String& name, CK_FormulaTools*) override { clicked.push_back(name); }
    void groupChosen(const juce::String& name) override { chosen.push_back(name); }
    std::vector<juce::String> shown;
    std::vector<juce::String> clicked;
    std::vector<juce::String> chosen;
};

std::vector<juce::String> groupNames(CK_FormulaTools& bar) {
    std::vector<juce::String> names;
    for (int i = 0; i < bar.getGroupCount(); ++i)
        names.push_back(bar.getGroupButton(i).getButtonText());
    return names;
}

// The result follows the bar's item order, not the order in which the listener gave the names. A
// name without a tab is skipped.
std::vector<juce::String> toggledOn(CK_FormulaTools& bar) {
    std::vector<juce::String> names;
    for (const auto& name : bar.getContent().getTabBar().getItems())
        if (auto* tab = bar.getContent().getTabBar().tabNamed(name); tab != nullptr && tab->getToggleState())
            names.push_back(name);
    return names;
}

// Delivers the posted messages before returning, so that callers read the content after any work
// the selection deferred.
void choose(CK_FormulaTools& bar, int group) {
    bar.selectGroup(group);
    deliverPostedMessages();
}

TEST_F(FormulaToolsTest, GroupsFollowWhatTheStoreFeatures) {
    formula::CFormulaMgr empty({}, std::nullopt);
    CK_FormulaTools plain(&empty);
    EXPECT_EQ(groupNames(plain), (std::vector<juce::String>{utf8("默认"), utf8("常用")}));
    plain.setBounds(0, 0, 800, 35);
    const auto& last = plain.getGroupButton(1);
    // The point lies near the lower right corner, 3 pixels in from the edge and 30 down in a bar
    // 35 high.
    EXPECT_TRUE(last.getShape().contains({static_cast<float>(last.getWidth()) - 3, 30})) << "the last button is a full trapezoid";
    // For example, a first button ending at x = 100 puts the second at x = 94.
    EXPECT_EQ(plain.getGroupButton(1).getX(), plain.getGroupButton(0).getRight() - 6) << "neighbours overlap by 6 pixels";

    CK_FormulaTools featured(&systemStore());
    EXPECT_EQ(groupNames(featured), (std::vector<juce::String>{utf8("默认"), utf8("常用"), utf8("Halvor特色")}))
        << "no combination is featured for the K-line chart's panes";
    // The second argument changes the groups offered: with 67 the same store ends in the
    // combination group, which the bar above, built without it, does not have.
    CK_FormulaTools every(&systemStore(), 67);
    EXPECT_EQ(groupNames(every).back(), utf8("组合"));
}

TEST_F(FormulaToolsTest, TheDefaultGroupListsThirteenAndMarksTheShownOnes) {
    Owner owner;
    owner.shown = {"MACD", "KDJ"};
    CK_FormulaTools bar(&systemStore());
    // The listener has to be set before the group is chosen, because the marks come from its list.
    bar.setListener(&owner);
    bar.setBounds(0, 0, 1400, 35);
    choose(bar, 0);
    EXPECT_EQ(bar.getContent().getTabBar().getItems(),
              (std::vector<juce::String>{"MACD", "KDJ", "RSI", "BOLL", "MA", "DMI", "BIAS", "ARBR", "BBI", "OBV", "CCI", "TRIX", "VR"}));
    EXPECT_EQ(bar.getContent().getExtraButton().getButtonText(), utf8("更多指标"));
    EXPECT_EQ(toggledOn(bar), (std::vector<juce::String>{"MACD", "KDJ"}));

    owner.shown = {"RSI"};
    // Changing the owner's list does not touch the tabs by itself; this call reads it again and
    // moves the mark from MACD and KDJ to RSI, leaving the group selected.
    bar.syncSelection();
    EXPECT_EQ(toggledOn(bar), (std::vector<juce::String>{"RSI"}));
    EXPECT_EQ(bar.getSelectedGroupIndex(), 0);
}

TEST_F(FormulaToolsTest, ClicksReachTheChart) {
    Owner owner;
    CK_FormulaTools bar(&systemStore(), 67);
    bar.setListener(&owner);
    bar.setBounds(0, 0, 1400, 35);
    choose(bar, 0);
    // triggerClick() only posts the click, so nothing is recorded until the messages are delivered
    // below. The extra button reports through tabClicked like a tab, with its text as the name.
    bar.getContent().getTabBar().tabNamed("KDJ")->triggerClick();
    bar.getContent().getExtraButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(owner.clicked, (std::vector<juce::String>{"KDJ", utf8("更多指标")}));

    choose(bar, 1);
    EXPECT_EQ(bar.getContent().getExtraButton().getButtonText(), utf8("设置常用"));
    choose(bar, 99);
    EXPECT_EQ(bar.getSelectedGroupIndex(), bar.getGroupCount() - 1) << "an index past the end chooses the last group";
    bar.getContent().getTabBar().tabNamed("HV_TREND")->triggerClick();
    deliverPostedMessages();
    // A tab of the last group reports through groupChosen instead of tabClicked. The exact match
    // also shows that the three choose() calls reported nothing there.
    EXPECT_EQ(owner.chosen, (std::vector<juce::String>{"HV_TREND"}));
}

TEST_F(FormulaToolsTest, TheExtraButtonShowsItsWholeTextInEitherSkinAndWidth) {
    LookAndFeel_S2 white;
    struct Case {
        const char* skinName;
        juce::LookAndFeel* skin;
        int barWidth;
        int group;
        const char* text;
    };
    // Group 2 is tried at both widths in both skins, the other two groups at the narrow width
    // only. The index 2 relies on the system store giving a third group.
    const Case cases[] = {
        {"black", skin.get(), 800, 2, "指标视频"}, {"black", skin.get(), 1400, 2, "指标视频"},
        {"white", &white, 800, 2, "指标视频"},     {"white", &white, 1400, 2, "指标视频"},
        {"black", skin.get(), 800, 0, "更多指标"}, {"white", &white, 800, 1, "设置常用"},
    };
    for (const auto& c : cases) {
        // Set before the bar is built, so that its construction, layout and font all use the skin
        // under test.
        juce::LookAndFeel::setDefaultLookAndFeel(c.skin);
        CK_FormulaTools bar(&systemStore());
        bar.setBounds(0, 0, c.barWidth, 35);
        choose(bar, c.group);
        const auto& extra = bar.getContent().getExtraButton();
        const auto where = juce::String(c.skinName) + " " + juce::String(c.barWidth);
        ASSERT_EQ(extra.getButtonText(), utf8(c.text)) << where;
        EXPECT_LE(extra.getFont().getStringWidthFloat(extra.getButtonText()),
                  static_cast<float>(extra.getTextArea().getWidth()))
            << where << ": the whole of " << c.text << " fits";
        EXPECT_EQ(extra.getRight(), bar.getContent().getWidth()) << where;
    }
    // The white skin is local to this test, so the fixture's skin has to be the default again
    // before it goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

TEST_F(FormulaToolsTest, ACombinationOfTheShownIndicatorsIsMarked) {
    Owner owner;
    CK_FormulaTools bar(&systemStore(), 67);
    bar.setListener(&owner);
    bar.setBounds(0, 0, 1400, 35);
    owner.shown = {"HV_TREND_L", "HV_TREND_S", "HV_TREND_M"};
    choose(bar, bar.getGroupCount() - 1);
    EXPECT_EQ(toggledOn(bar), (std::vector<juce::String>{"HV_TREND"}));
    // Two shown names against a combination of three: both belong to it, yet the mark must go.
    owner.shown = {"HV_TREND_L", "HV_TREND_S"};
    bar.syncSelection();
    EXPECT_TRUE(toggledOn(bar).empty()) << "members must be as many as the shown indicators";
}

// Checks the outline alone, through getShape(), without sending a mouse event. In a button 80 wide
// the second point is (78, 3): inside the bounding box but outside the trapezoid.
TEST_F(FormulaToolsTest, OnlyAPressInsideTheShapeCounts) {
    formula::CFormulaMgr empty({}, std::nullopt);
    CK_FormulaTools bar(&empty);
    bar.setBounds(0, 0, 800, 35);
    TrapezoidBtn& first = bar.getGroupButton(0);
    EXPECT_TRUE(first.getShape().contains({5, 5}));
    EXPECT_FALSE(first.getShape().contains({static_cast<float>(first.getWidth()) - 2, 3}))
        << "the slanted right edge leaves the top right corner to the neighbour";
}

}  // namespace
