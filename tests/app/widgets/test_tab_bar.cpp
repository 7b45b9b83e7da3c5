// The plain tab bar: building its tabs, laying them out and scrolling them, what it reports,
// its selection history, the extension button and the skin's colours.
#include "look/skin/colour_ids.h"
#include "tab_bar_test_support.h"

namespace {

// The owner is the bar's listener and records what the bar reports. It is a fixture member while
// the bars are locals of the tests, so it outlives each bar that points to it. The checks rely on
// take() handing over the reports made since the last call.
class TabBar : public SkinnedTest {
protected:
    RecordingOwner owner;
};

TEST_F(TabBar, BuildsItsTabsFromTheListenerOrTheGivenNames) {
    owner.names = texts({"分时", "K线", "F10", "成交明细"});
    owner.selectedName = juce::String::fromUTF8("K线");
    CTabBarComponent bar(&owner);
    bar.setSize(600, bar.getBarHeight());

    ASSERT_EQ(bar.getNumTabs(), 4);
    // x carries the right edge of the tab before, so each tab must begin exactly where its
    // neighbour ends.
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto& tab = tabAt(bar, i);
        EXPECT_EQ(tab.getButtonText(), owner.names[static_cast<size_t>(i)]);
        EXPECT_EQ(tab.getBounds(), juce::Rectangle<int>(x, 0, tab.getWidth(), 26));
        EXPECT_GT(tab.getWidth(), 30);
        EXPECT_EQ(tab.getToggleState(), i == 1);
        EXPECT_EQ(isBold(bar, i), i == 1);
        // JUCE switches off the other buttons of a radio group among siblings when one is switched
        // on, which keeps a single tab lit.
        EXPECT_EQ(tab.getRadioGroupId(), CTabBarComponent::tabRadioGroup);
        EXPECT_FALSE(tab.getWantsKeyboardFocus());
        x = tab.getRight();
    }
    // Tabs that fit need no scroll arrows.
    EXPECT_FALSE(childOf<QvArrowButton>(bar, "P")->isVisible());
    EXPECT_FALSE(childOf<QvArrowButton>(bar, "N")->isVisible());
    EXPECT_FALSE(childOf<juce::Label>(bar)->isVisible());
    // Selecting the listener's named tab while building is not a selection to report.
    EXPECT_TRUE(owner.take().empty());

    // Names given to the bar win over the listener's; without a listener there are no tabs.
    CTabBarComponent given(&owner, texts({"A", "B"}));
    EXPECT_EQ(given.getNumTabs(), 2);
    // The owner still names a selected tab, but it is neither A nor B, so nothing is selected.
    EXPECT_EQ(given.getSelectedIndex(), -1);
    CTabBarComponent alone(nullptr, texts({"A", "B"}));
    EXPECT_EQ(alone.getNumTabs(), 0);
}

TEST_F(TabBar, TabsThatDoNotFitScrollOneTabPerClick) {
    owner.names = texts({"分时", "K线", "F10", "成交明细", "分价表", "资金流向", "相关板块", "个股新闻"});
    CTabBarComponent bar(&owner);
    auto& prev = *childOf<QvArrowButton>(bar, "P");
    auto& next = *childOf<QvArrowButton>(bar, "N");
    // The tabs have their widths before the bar has a size, so their sum is the narrowest bar that
    // shows them all.
    int total = 0;
    for (int i = 0; i < bar.getNumTabs(); ++i)
        total += tabAt(bar, i).getWidth();

    bar.setSize(total, 26);
    EXPECT_FALSE(next.isVisible());

    // One pixel too few: the arrows and the separator appear at the right end.
    bar.setSize(total - 1, 26);
    ASSERT_TRUE(next.isVisible());
    EXPECT_TRUE(prev.isVisible());
    // The arrows take 26 pixels each with a separator of 1 between them. With tabs of 500 in a bar
    // of 499, next starts at 473, prev at 446, and the tabs keep the 446 pixels to the left.
    EXPECT_EQ(next.getBounds(), juce::Rectangle<int>(total - 1 - 26, 0, 26, 26));
    EXPECT_EQ(prev.getBounds(), juce::Rectangle<int>(total - 1 - 26 - 1 - 26, 0, 26, 26));
    EXPECT_FALSE(prev.isEnabled());
    EXPECT_TRUE(next.isEnabled());
    const int space = total - 1 - 2 * 26 - 1;

    int clicks = 0;
    // The count bounds the loop, so an arrow that stayed enabled would fail the check below
    // instead of hanging the test.
    while (next.isEnabled() && clicks < bar.getNumTabs()) {
        click(bar, next);
        ++clicks;
        SCOPED_TRACE(clicks);
        EXPECT_EQ(owner.take(), std::vector<Report>{selected(-1, {})});
        // After click n, tab n stands at 0 and the tab before it ends at -1, one pixel clear of
        // the visible part, not flush with it.
        EXPECT_EQ(tabAt(bar, clicks - 1).getRight(), -1);
        EXPECT_EQ(tabAt(bar, clicks).getX(), 0);
        EXPECT_TRUE(prev.isEnabled());
    }
    ASSERT_FALSE(next.isEnabled());
    const auto& last = tabAt(bar, bar.getNumTabs() - 1);
    // The end of scrolling means the last tab is whole in the space left of the arrows, not that
    // it is the first one shown.
    EXPECT_GE(last.getX(), 0);
    EXPECT_LE(last.getRight(), space);

    // "N" with nothing more to show still reports; "P" brings one tab back.
    click(bar, next);
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(-1, {})});
    click(bar, prev);
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(-1, {})});
    // This also shows that the extra click on next moved nothing: had it scrolled on, going back
    // once would have brought a later tab to 0.
    EXPECT_EQ(tabAt(bar, clicks - 1).getX(), 0);
    EXPECT_TRUE(next.isEnabled());

    // A bar that shrinks after scrolling to the end can scroll on.
    for (int i = 0; next.isEnabled() && i < bar.getNumTabs(); ++i)
        click(bar, next);
    // 60 pixels less leave no room for the end of the last tab, so next must be enabled again by
    // the resize alone.
    bar.setSize(bar.getWidth() - 60, 26);
    EXPECT_TRUE(next.isEnabled());
}

TEST_F(TabBar, ClicksSelectAndReport) {
    owner.names = texts({"A", "B", "C"});
    owner.selectedName = "A";
    CTabBarComponent bar(&owner);
    bar.setSize(400, 26);

    click(bar, tabAt(bar, 2));
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(2, "C")});
    EXPECT_EQ(bar.getSelectedIndex(), 2);
    EXPECT_TRUE(isBold(bar, 2));
    EXPECT_FALSE(tabAt(bar, 0).getToggleState());
    EXPECT_FALSE(isBold(bar, 0));

    // The selected tab again: nothing.
    click(bar, tabAt(bar, 2));
    EXPECT_TRUE(owner.take().empty());

    // A press on the bar beside the tabs.
    const auto now = juce::Time::getCurrentTime();
    // At x 390 of 400 the press lies right of the three short tabs. The bar is both the event's
    // component and its origin, as for a press that hit no child.
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {390.0f, 10.0f}, {}, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &bar, &bar, now, {390.0f, 10.0f}, now, 1, false);
    bar.mouseDown(press);
    // A press beside the tabs reports index -1 and no text, as the arrows do, and the selection
    // stays where it was.
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(-1, {})});

    // selectTab acts as a click; indices outside the tabs do nothing.
    bar.selectTab(1);
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(1, "B")});
    EXPECT_EQ(bar.getSelectedIndex(), 1);
    // With three tabs, -1 and 3 are the nearest indices outside on either side.
    for (int outside : {-1, 3}) {
        EXPECT_EQ(bar.getTab(outside), nullptr);
        bar.selectTab(outside);
        bar.setTabToggled(outside, true);
        bar.setTabText(outside, "X");
    }
    EXPECT_TRUE(owner.take().empty());
    EXPECT_EQ(bar.getSelectedIndex(), 1);
}

TEST_F(TabBar, HistoryKeepsTheTenMostRecentSelections) {
    CTabBarComponent fresh(&owner, texts({"A"}));
    // A bar on which nothing was selected has nothing to go back to.
    EXPECT_FALSE(fresh.goBack());

    std::vector<juce::String> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("T" + juce::String(i));
    CTabBarComponent bar(&owner, names);
    bar.setSize(1000, 26);

    // Eleven selections leave eleven previous selections (none, T0 ... T9); the oldest goes.
    for (int i = 0; i <= 10; ++i)
        bar.selectTab(i);
    // The eleven reports of the selections are dropped, so each step back is checked by its own
    // report.
    owner.take();
    for (int expected = 9; expected >= 0; --expected) {
        SCOPED_TRACE(expected);
        // Going back must not itself enter the history; otherwise the second step would return to
        // T10 instead of going on to T8.
        ASSERT_TRUE(bar.goBack());
        EXPECT_EQ(owner.take(), std::vector<Report>{selected(expected, "T" + juce::String(expected))});
        EXPECT_EQ(bar.getSelectedIndex(), expected);
        EXPECT_TRUE(isBold(bar, expected));
    }
    // The tenth step used up the history. Had the entry for "none" been kept, this call would
    // still find something to go back to.
    EXPECT_FALSE(bar.goBack());
    EXPECT_TRUE(owner.take().empty());
}

TEST_F(TabBar, TextsTogglesReloadingAndAppending) {
    owner.names = texts({"A", "B", "C"});
    CTabBarComponent bar(&owner);
    bar.setSize(600, 26);

    // A longer text widens its tab, and the tabs after it must move along in the same call,
    // without a resize of the bar.
    const int before = tabAt(bar, 0).getWidth();
    bar.setTabText(0, "A much longer title");
    EXPECT_GT(tabAt(bar, 0).getWidth(), before);
    EXPECT_EQ(tabAt(bar, 0).getHeight(), 26);
    EXPECT_EQ(tabAt(bar, 1).getX(), tabAt(bar, 0).getRight());

    // Toggling from code changes the look of the tab, its bold text included, but tells the
    // listener nothing.
    bar.setTabToggled(2, true);
    EXPECT_TRUE(tabAt(bar, 2).getToggleState());
    EXPECT_TRUE(isBold(bar, 2));
    EXPECT_TRUE(owner.take().empty());

    bar.setTabTitle(1, "Title");
    EXPECT_EQ(tabAt(bar, 1).getButtonText(), "Title");
    EXPECT_TRUE(isBold(bar, 1));
    // An empty title leaves the present one in place.
    bar.setTabTitle(1, {});
    EXPECT_EQ(tabAt(bar, 1).getButtonText(), "Title");

    owner.names = texts({"X", "Y"});
    owner.selectedName = "Y";
    bar.reloadTabs();
    ASSERT_EQ(bar.getNumTabs(), 2);
    EXPECT_EQ(tabAt(bar, 0).getButtonText(), "X");
    EXPECT_EQ(bar.getSelectedIndex(), 1);
    // After a reload the named tab is the selected one but its text is not bold, unlike after
    // building, where the selected tab is bold at once.
    EXPECT_FALSE(isBold(bar, 1));

    // Appended tabs continue the row at the right edge of the last one and join the same radio
    // group.
    EXPECT_EQ(bar.addTabs(texts({"P", "Q"})), 2);
    ASSERT_EQ(bar.getNumTabs(), 4);
    EXPECT_EQ(tabAt(bar, 3).getButtonText(), "Q");
    EXPECT_EQ(tabAt(bar, 3).getX(), tabAt(bar, 2).getRight());
    EXPECT_EQ(tabAt(bar, 3).getRadioGroupId(), CTabBarComponent::tabRadioGroup);
}

TEST_F(TabBar, PaintsInTheSkinsTabColours) {
    owner.names = texts({"A", "B"});
    owner.selectedName = "B";
    CTabBarComponent bar(&owner);
    bar.setSize(300, 26);
    const auto image = render(bar);
    // x 290 lies right of the two short tabs, where only the bar's own background is painted.
    EXPECT_EQ(image.getPixelAt(290, 13), skin->findColour(colour_ids::tabBarBackground));
    const auto& tab = tabAt(bar, 1);
    // Two pixels in from the corner the tab shows its background, clear of the centred text.
    EXPECT_EQ(image.getPixelAt(tab.getX() + 2, 2), skin->findColour(colour_ids::tabBackgroundSelected));
    // Smoothed glyph edges blend with the background, so the check asks only for some pixels in
    // the exact text colour.
    EXPECT_GT(countPixels(image, tab.getBounds(), skin->findColour(colour_ids::tabTextSelected)), 0);
}

// The bars here read their button pictures from the scratch folder, so a test writes the pictures
// before it builds its bar.
class TabBarPictures : public ScratchSkinnedTest {
protected:
    // Each picture is one solid colour, so a single pixel tells which file a button shows.
    void writePictures(const juce::String& folder, juce::Colour down, juce::Colour downHover, juce::Colour up,
                       juce::Colour upHover) {
        const auto res = dir.getChildFile(folder);
        writeSolidPng(res.getChildFile("down_extension.png"), down, 30, 26);
        writeSolidPng(res.getChildFile("down_extension_hover.png"), downHover, 30, 26);
        writeSolidPng(res.getChildFile("up_extension.png"), up, 30, 26);
        writeSolidPng(res.getChildFile("up_extension_hover.png"), upHover, 30, 26);
    }

    RecordingOwner owner;
};

juce::Colour normalPicture(juce::ImageButton& button) { return button.getNormalImage().getPixelAt(1, 1); }
juce::Colour overPicture(juce::ImageButton& button) { return button.getOverImage().getPixelAt(1, 1); }

TEST_F(TabBarPictures, ExtensionButtonTogglesAndFlipsItsPictures) {
    const juce::Colour red(0xffff0000), green(0xff00ff00), blue(0xff0000ff), yellow(0xffffff00);
    writePictures("res", red, green, blue, yellow);
    owner.names = texts({"A", "B"});
    owner.extension = true;
    CTabBarComponent bar(&owner);
    bar.setSize(400, 26);

    auto* extension = childOf<juce::ImageButton>(bar);
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->isVisible());
    // The button is as large as its pictures and stands at the right end: 400 - 30 = 370.
    EXPECT_EQ(extension->getBounds(), juce::Rectangle<int>(370, 0, 30, 26));
    EXPECT_EQ(normalPicture(*extension), red);
    EXPECT_EQ(overPicture(*extension), green);

    click(bar, *extension);
    // Both directions give the same report, index -1 with "minimized", so the listener has to keep
    // track of the state itself.
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(-1, "minimized")});
    // After the first click the up pictures replace the down ones, for the normal and the hover
    // state alike; the second click brings the down ones back.
    EXPECT_EQ(normalPicture(*extension), blue);
    EXPECT_EQ(overPicture(*extension), yellow);

    click(bar, *extension);
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(-1, "minimized")});
    EXPECT_EQ(normalPicture(*extension), red);
}

TEST_F(TabBarPictures, NoExtensionButtonUnlessWantedAndNoPicturesWhenMissing) {
    owner.names = texts({"A"});
    CTabBarComponent plain(&owner);
    EXPECT_EQ(childOf<juce::ImageButton>(plain), nullptr);

    owner.extension = true;
    CTabBarComponent withoutPictures(&owner);
    withoutPictures.setSize(300, 26);
    auto* extension = childOf<juce::ImageButton>(withoutPictures);
    ASSERT_NE(extension, nullptr);
    // Nothing was written to the scratch folder, so the images are invalid, yet the button is
    // there and still reports its clicks.
    EXPECT_FALSE(extension->getNormalImage().isValid());
    click(withoutPictures, *extension);
    EXPECT_EQ(owner.take(), std::vector<Report>{selected(-1, "minimized")});
}

TEST_F(TabBarPictures, SkinSwitchRecoloursTabsAndReloadsPictures) {
    writePictures("res", juce::Colours::red, juce::Colours::red, juce::Colours::red, juce::Colours::red);
    // The second skin takes its pictures from the "white" folder inside "res"; blue against red
    // shows which folder was read.
    writePictures("res/white", juce::Colours::blue, juce::Colours::blue, juce::Colours::blue, juce::Colours::blue);
    owner.names = texts({"A"});
    owner.extension = true;
    CTabBarComponent bar(&owner);
    // The reference is used again after the switch, so the tab must be recoloured in place and not
    // rebuilt.
    auto& tab = tabAt(bar, 0);
    EXPECT_EQ(tab.findColour(colour_ids::buttonText), skin->findColour(colour_ids::tabText));

    LookAndFeel_S2 white;
    // Were the two colours equal, the checks after the switch would pass without any recolouring.
    ASSERT_NE(white.findColour(colour_ids::tabText), skin->findColour(colour_ids::tabText));
    bar.setLookAndFeel(&white);
    EXPECT_EQ(tab.findColour(colour_ids::buttonText), white.findColour(colour_ids::tabText));
    EXPECT_EQ(tab.findColour(colour_ids::buttonBackgroundOn), white.findColour(colour_ids::tabBackgroundSelected));
    EXPECT_EQ(normalPicture(*childOf<juce::ImageButton>(bar)), juce::Colours::blue);
    // The local skin is destroyed before the bar, so the bar must let go of it first.
    bar.setLookAndFeel(nullptr);
}

}  // namespace
