// The group tab bar and the drop-down tab bar: their tabs, layout and what their clicks report.
#include "look/skin/colour_ids.h"
#include "look/widgets/group_tab_bar.h"
#include "look/widgets/popup_menu_tab_bar.h"
#include "tab_bar_test_support.h"
#include "look/text/utf8.h"

namespace {

// Gives the bar two items without a group (0) and two in group 1, with ids 1 to 4 in bar order.
// The selected name matches the third, so index 2 starts as the selected tab.
class GroupTabBar : public SkinnedTest {
protected:
    GroupTabBar() {
        owner.items = {{1, 0, utf8("选择股票")}, {2, 0, utf8("切换周期")}, {3, 1, utf8("4图")}, {4, 1, utf8("9图")}};
        owner.selectedName = utf8("4图");
    }

    // A fixture member, so it outlives the bars that the tests create as locals with its address.
    RecordingOwner owner;
};

TEST_F(GroupTabBar, TabsCarryTheirItemsAndOnlyGroupedOnesExcludeEachOther) {
    CGroupTabBarComponent bar(&owner);
    bar.setSize(600, 26);
    ASSERT_EQ(bar.getNumTabs(), 4);
    // The expected left edge of the next tab: tabs must follow each other without gaps or overlap,
    // while their widths are left open.
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto& tab = tabAt(bar, i);
        EXPECT_EQ(CGroupTabBarComponent::getItemId(tab), i + 1);
        // Radio group 0 means no group in JUCE, so the first two tabs never switch another tab
        // off, while the last two exclude each other.
        EXPECT_EQ(tab.getRadioGroupId(), i >= 2 ? CTabBarComponent::tabRadioGroup : 0);
        EXPECT_EQ(tab.getToggleState(), i == 2);
        EXPECT_EQ(isBold(bar, i), i == 2);
        EXPECT_EQ(tab.getBounds(), juce::Rectangle<int>(x, 0, tab.getWidth(), 26));
        x = tab.getRight();
    }
}

TEST_F(GroupTabBar, ClicksReportTheTabAndLeaveSelectionToTheOwner) {
    CGroupTabBarComponent bar(&owner);
    bar.setSize(600, 26);

    click(bar, tabAt(bar, 0));
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(0, utf8("选择股票"))});
    // Boldness and toggle state part here: the ungrouped tab turns bold, yet its toggle stays off
    // and the grouped tab keeps its own.
    EXPECT_TRUE(isBold(bar, 0));
    EXPECT_FALSE(tabAt(bar, 0).getToggleState());
    EXPECT_TRUE(tabAt(bar, 2).getToggleState());
    // A click on an ungrouped tab leaves no earlier selection to step back to.
    EXPECT_FALSE(bar.goBack());

    click(bar, tabAt(bar, 3));
    // Reporting does not move the selection. Tab 2 is still the selected one for the next click,
    // because the owner has not acted on the report.
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(3, utf8("9图"))});

    // The selected tab and the scroll arrows report nothing.
    click(bar, tabAt(bar, 2));
    click(bar, *childOf<QvArrowButton>(bar, "P"));
    click(bar, *childOf<QvArrowButton>(bar, "N"));
    EXPECT_TRUE(owner.take().empty());
}

// Two ways of counting meet in these tests. Bar indices count arrows as tabs, while reports and
// setTabTitle count text tabs only, so "板块" is 3 in the bar but 2 in a report.
class DropDownTabBar : public SkinnedTest {
protected:
    // Tabs in bar order: "自选股" (0), its arrow (1), "沪深A股" (2), "板块" (3), its arrow (4).
    void build(CTabBarButtonWithPopupMenu& bar, const char* selectedName) {
        // The flag asks for a drop-down arrow, which becomes a tab of its own right after its text
        // tab: three entries with two flags give five tabs.
        bar.addTabs({{utf8("自选股"), true}, {utf8("沪深A股"), false}, {utf8("板块"), true}}, utf8(selectedName));
        bar.setSize(600, 26);
    }
    // Reads the colour set for the arrow, not a drawn pixel, so the index must be that of an arrow
    // (1 or 4).
    juce::Colour arrowColour(CTabBarComponent& bar, int index) {
        return tabAt(bar, index).findColour(colour_ids::dropDownArrow);
    }

    juce::Colour normalArrow() const { return skin->findColour(colour_ids::tabDropDownArrow); }
    juce::Colour selectedArrow() const { return skin->findColour(colour_ids::tabDropDownArrowSelected); }

    RecordingOwner owner;
};

TEST_F(DropDownTabBar, FixedWidthTabsWithArrowsOverTheirRightEnds) {
    CTabBarButtonWithPopupMenu bar(&owner);
    build(bar, "沪深A股");
    ASSERT_EQ(bar.getNumTabs(), 5);
    EXPECT_EQ(tabAt(bar, 0).getBounds(), juce::Rectangle<int>(0, 0, 100, 26));
    // The arrow covers the last 20 of its text tab's 100 pixels, from 80 to 100, and takes no room
    // of its own: the next text tab starts at 100, not at 120.
    EXPECT_EQ(tabAt(bar, 1).getBounds(), juce::Rectangle<int>(80, 0, 20, 26));
    EXPECT_EQ(tabAt(bar, 2).getBounds(), juce::Rectangle<int>(100, 0, 100, 26));
    EXPECT_EQ(tabAt(bar, 3).getBounds(), juce::Rectangle<int>(200, 0, 100, 26));
    EXPECT_EQ(tabAt(bar, 4).getBounds(), juce::Rectangle<int>(280, 0, 20, 26));
    // An arrow carries the name of the text tab it belongs to.
    EXPECT_EQ(dynamic_cast<CArrowButton*>(bar.getTab(1))->getName(), utf8("自选股"));
    EXPECT_EQ(bar.getSelectedIndex(), 2);
    EXPECT_EQ(arrowColour(bar, 1), normalArrow());
    EXPECT_EQ(arrowColour(bar, 4), normalArrow());

    // A second bar checks that the arrow gets its selected colour from the initial selection,
    // without a click.
    CTabBarButtonWithPopupMenu withSelectedMenu(&owner);
    build(withSelectedMenu, "板块");
    EXPECT_EQ(arrowColour(withSelectedMenu, 4), selectedArrow());
}

// Under the mouse the selected tab's arrow turned grey (the skin's darker colour) on the blue tab.
TEST_F(DropDownTabBar, TheSelectedTabsArrowKeepsItsColourUnderTheMouse) {
    CTabBarButtonWithPopupMenu bar(&owner);
    build(bar, "板块");
    // Index 1 is the arrow of an unselected tab and index 4 that of the selected one, so both
    // outcomes are seen in the same bar.
    for (const int index : {1, 4}) {
        auto& arrow = dynamic_cast<CArrowButton&>(tabAt(bar, index));
        arrow.setState(juce::Button::buttonOver);
        // Pixel (10, 12) is on the centre line of the 20 x 26 arrow and inside its triangle
        // whichever way it points.
        const auto colour = arrow.createComponentSnapshot(arrow.getLocalBounds()).getPixelAt(10, 12);
        if (index == 4)
            EXPECT_EQ(colour, selectedArrow()) << "the selected tab's arrow";
        else
            EXPECT_EQ(colour, skin->findColour(colour_ids::dropDownArrowOver)) << "another tab's arrow";
    }
}

TEST_F(DropDownTabBar, ItsTabsBringTheExtensionButtonItsOwnerWants) {
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        // Set before the tabs are added, since that is when the bar asks its owner.
        owner.extension = wanted;
        CTabBarButtonWithPopupMenu bar(&owner);
        EXPECT_EQ(childOf<juce::ImageButton>(bar), nullptr) << "asked only once the owner fills the bar";
        build(bar, "沪深A股");
        auto* extension = childOf<juce::ImageButton>(bar);
        if (!wanted) {
            EXPECT_EQ(extension, nullptr);
            continue;
        }
        // Stops the test here when the button is missing, as the lines below dereference it.
        ASSERT_NE(extension, nullptr);
        EXPECT_TRUE(extension->isVisible());
        EXPECT_EQ(extension->getBounds(), juce::Rectangle<int>(600 - 30, 0, 30, 26));
        // Drops whatever filling the bar may have reported, so the comparison below sees the two
        // clicks alone.
        owner.take();
        bar.buttonClicked(extension);
        bar.buttonClicked(extension);
        // Index -1 belongs to no tab and marks the extension button. The second click repeats the
        // first report, so the button does not alternate between two texts.
        EXPECT_EQ(owner.take(), (std::vector<Report>{selected(-1, "minimized"), selected(-1, "minimized")}));
        EXPECT_EQ(bar.getSelectedIndex(), 2) << "the tabs keep their selection";
    }
}

TEST_F(DropDownTabBar, ArrowsPointToWhereTheMenuOpens) {
    // A 20 x 26 arrow pointing down spans (6, 9) (14, 9) (10, 17); pointing up (10, 9) (14, 17) (6, 17).
    for (int position : {CTabBarButtonWithPopupMenu::menuBelow, CTabBarButtonWithPopupMenu::menuAbove}) {
        SCOPED_TRACE(position);
        CTabBarButtonWithPopupMenu bar(&owner);
        bar.setMenuPosition(position);
        build(bar, "");
        const auto image = render(tabAt(bar, 1));
        const bool down = position == CTabBarButtonWithPopupMenu::menuBelow;
        // Each pixel is inside one triangle only: in row 10 the downward one is nearly at its full
        // width while the upward one is just a narrow tip, and row 16 is the reverse.
        EXPECT_EQ(image.getPixelAt(7, 10) == normalArrow(), down);
        EXPECT_EQ(image.getPixelAt(7, 16) == normalArrow(), !down);
    }
}

TEST_F(DropDownTabBar, ClicksReportTextTabIndicesAndColourTheArrows) {
    CTabBarButtonWithPopupMenu bar(&owner);
    build(bar, "沪深A股");

    // The arrow of the third tab: reported for that tab, which stays unselected.
    click(bar, tabAt(bar, 4));
    // Bar index 4 is reported as 2, because the arrow stands for the third text tab; onArrow is
    // what tells it from a click on the text.
    EXPECT_EQ(owner.take(), std::vector<Report>{clicked(2, utf8("板块"), true)});
    EXPECT_FALSE(tabAt(bar, 3).getToggleState());
    EXPECT_EQ(bar.getSelectedIndex(), 2);

    click(bar, tabAt(bar, 3));
    EXPECT_EQ(owner.take(), std::vector<Report>{clicked(2, utf8("板块"), false)});
    // The same text tab as in the arrow's report, but a click on the text does select it, and
    // getSelectedIndex gives the bar index 3.
    EXPECT_EQ(bar.getSelectedIndex(), 3);
    EXPECT_TRUE(isBold(bar, 3));
    EXPECT_FALSE(isBold(bar, 2));
    EXPECT_EQ(arrowColour(bar, 4), selectedArrow());
    EXPECT_EQ(arrowColour(bar, 1), normalArrow());

    click(bar, tabAt(bar, 3));
    // A click on the tab that is already selected is silent.
    EXPECT_TRUE(owner.take().empty());

    click(bar, tabAt(bar, 0));
    EXPECT_EQ(owner.take(), std::vector<Report>{clicked(0, utf8("自选股"), false)});
    EXPECT_EQ(arrowColour(bar, 1), selectedArrow());
    EXPECT_EQ(arrowColour(bar, 4), normalArrow());

    // Stepping back reports the text tab positions of the earlier selections.
    ASSERT_TRUE(bar.goBack());
    // The selections so far were bar tabs 2, 3 and 0, so stepping back visits 3 and then 2,
    // reported as text tabs 2 and 1. The arrow click and the repeated click added no step, which
    // is why a third goBack returns false.
    EXPECT_EQ(owner.take(), std::vector<Report>{clicked(2, utf8("板块"), false)});
    EXPECT_EQ(bar.getSelectedIndex(), 3);
    ASSERT_TRUE(bar.goBack());
    EXPECT_EQ(owner.take(), std::vector<Report>{clicked(1, utf8("沪深A股"), false)});
    EXPECT_FALSE(bar.goBack());
}

TEST_F(DropDownTabBar, TitlesCountTextTabsOnly) {
    CTabBarButtonWithPopupMenu bar(&owner);
    build(bar, "");
    // Text tab 2 is bar tab 3; counting arrows would have hit "沪深A股" instead.
    bar.setTabTitle(2, utf8("行业板块"));
    EXPECT_EQ(tabAt(bar, 3).getButtonText(), utf8("行业板块"));
    // Setting a title also marks the tab as selected: it turns bold and its arrow changes colour,
    // although the bar was built with an empty selected name.
    EXPECT_TRUE(isBold(bar, 3));
    EXPECT_EQ(arrowColour(bar, 4), selectedArrow());
    // The width stays fixed although the new title has four characters instead of two.
    EXPECT_EQ(tabAt(bar, 3).getWidth(), 100);
    EXPECT_EQ(arrowColour(bar, 1), normalArrow());
}

}  // namespace
