// The title row's buttons: their places, the watch-list caption, the menus and where their
// results go, also when the row is gone.
#include <memory>

#include "kline/title/title_buttons.h"
#include "support/parts_fixture.h"
#include "look/text/utf8.h"

namespace {

using namespace kline_test;

using TitleButtonsTest = PartsTest;

// Drives the title row by hand and checks its layout, captions, menus and the calls it makes.
// Clicks enter through buttonClicked and menu choices through menuResultHandler; the row passes
// them to its listener, here a recorder that writes each request as a string for the tests to
// compare. State also flows back: the menus ask the listener what to tick, and the recorder
// answers a watch-list request by setting the row's state. The layout tests need no listener and
// only size the row and read its buttons' bounds.
struct RecordingButtonsOwner : Title_Buttons::Listener {
    void addOverlay() override { calls.push_back("addOverlay"); }
    void removeOverlay(int index) override { calls.push_back("removeOverlay " + std::to_string(index)); }
    void fillOverlayMenu(juce::PopupMenu& menu) override {
        for (const int id : overlayItems)
            menu.addItem(id, "overlay");
    }
    // Answers while the row is still inside its click handler, as a direct call back into it. A
    // refusal reports the opposite of the request: asked to add, it sets the state to not added.
    void setInWatchList(bool added) override {
        calls.push_back(added ? "add to watch list" : "remove from watch list");
        if (row != nullptr)
            row->setWatchState(storeAnswer ? added : !added);
    }
    void showDrawingTools() override { calls.push_back("showDrawingTools"); }
    void showIndicatorSettings() override { calls.push_back("showIndicatorSettings"); }
    void setSubPaneCount(int count) override { calls.push_back("setSubPaneCount " + std::to_string(count)); }
    int getSubPaneCount() override { return paneCount; }
    void setPriceAdjustment(int mode) override { calls.push_back("setPriceAdjustment " + std::to_string(mode)); }
    int getPriceAdjustment() override { return adjustment; }
    void showIndicatorUsage() override { calls.push_back("showIndicatorUsage"); }

    std::vector<std::string> calls;
    // Ids the owner adds to the overlay menu, after the row's own entry.
    std::vector<int> overlayItems;
    // Sub-panes without the main chart, so 2 ticks the menu entry for three charts.
    int paneCount = 2;
    int adjustment = 1;
    // Left null, the recorder only notes the watch-list request and gives no answer.
    Title_Buttons* row = nullptr;
    bool storeAnswer = true;
};

// Copies of an item's fields, so that they outlive the temporary menu they were read from.
struct MenuItem {
    int id;
    juce::String text;
    juce::String shortcut;
    bool ticked;
};

// Reads the top level only, in menu order; the items of a submenu would not be counted.
std::vector<MenuItem> itemsOf(const juce::PopupMenu& menu) {
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        items.push_back({item.itemID, item.text, item.shortcutKeyDescription, item.isTicked});
    }
    return items;
}

TEST_F(TitleButtonsTest, ButtonsFillTheRowRightToLeft) {
    Title_Buttons row;
    const int right = row.getWidth();
    EXPECT_EQ(row.getHeight(), 20);
    row.resized();
    struct Case {
        juce::Component* button;
        juce::Rectangle<int> bounds;
    };
    // Places count from the right edge. Neighbouring buttons share one column: the window button
    // covers right - 95 up to right - 56, the column where the watch button starts. The learn
    // button takes what is left, ending 5 pixels before the adjustment button, and gets its bounds
    // even while hidden.
    const std::vector<Case> cases = {
        {&row.getWatchButton(), {right - 56, 0, 55, 20}},   {&row.getWindowButton(), {right - 95, 0, 40, 20}},
        {&row.getOverlayButton(), {right - 134, 0, 40, 20}}, {&row.getParamsButton(), {right - 203, 0, 70, 20}},
        {&row.getDrawButton(), {right - 242, 0, 40, 20}},    {&row.getAdjustButton(), {right - 291, 0, 50, 20}},
        {&row.getLearnButton(), {0, 1, right - 296, 19}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.button->getBounds(), c.bounds) << c.button->getName();
    EXPECT_GE(row.getLearnButton().getWidth(), 65);
    EXPECT_FALSE(row.getLearnButton().isVisible());
    EXPECT_EQ(row.getWatchButton().getText(), utf8("加自选"));
    EXPECT_EQ(row.getAdjustButton().getText(), utf8("除复权"));
}

TEST_F(TitleButtonsTest, TheLearnButtonShowsItsWholeTextInEitherSkin) {
    LookAndFeel_S2 white;
    struct Case {
        const char* skinName;
        juce::LookAndFeel* skin;
    };
    for (const auto& c : {Case{"black", skin.get()}, Case{"white", &white}}) {
        // Set before the row is built, so that whatever the row takes from the default look comes
        // from the skin under test.
        juce::LookAndFeel::setDefaultLookAndFeel(c.skin);
        Title_Buttons row;
        row.setLearnIndicatorVisible(true);
        row.setSize(row.getPreferredWidth(), Title_Buttons::rowHeight);
        const auto& learn = row.getLearnButton();
        ASSERT_TRUE(learn.hasNormalImage()) << c.skinName;
        EXPECT_LE(learn.getFont().getStringWidthFloat(learn.getButtonText()),
                  static_cast<float>(learn.getTextArea().getWidth()))
            << c.skinName << ": the text fits beside the picture";
        EXPECT_GE(learn.getX(), 0) << c.skinName;
        EXPECT_LE(learn.getRight(), row.getAdjustButton().getX()) << c.skinName << ": it stays left of 除复权";
    }
    // The white skin ends with this test, so the fixture's skin becomes the default again first.
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

// The legend comes first: as it needs more of the row, the buttons hide whole in their order
// (学指标, 除复权, 窗口, 叠加, 指标参数, 画线), the row shrinking to what stays; the watch-list
// button never hides.
TEST_F(TitleButtonsTest, ButtonsGiveWayToTheLegendLeastUsedFirst) {
    // This row's learn button has not been made visible, yet the cases below count on its width
    // being included.
    const int all = Title_Buttons().getPreferredWidth();
    // The learn button's share of it; the others and the row's last column take 296.
    const int learn = all - 296;
    struct Case {
        const char* name;
        int legendWidth;  // in a row 1000 wide
        int hidden;       // the first of `order` hidden
    };
    // Each case turns on the room the legend leaves. With 1000 - all + learn, which is 704, the
    // row keeps 296 pixels, just enough without the learn button; one pixel more leaves 295 and
    // the adjustment button goes too. A legend of 904 leaves 96, enough for the drawing and
    // watch-list buttons but not for the parameters button.
    const Case cases[] = {
        {"room for all", 1000 - all, 0},
        {"one pixel short", 1000 - all + 1, 1},
        {"学指标 gone, room for the rest", 1000 - all + learn, 1},
        {"除复权 gone too", 1000 - all + learn + 1, 2},
        {"only 画线 and the watch-list button", 1000 - 56 - 40, 5},
        {"a legend as wide as the row", 1000, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Title_Buttons fresh;
        fresh.setLearnIndicatorVisible(true);
        // giveWay comes first because getShownWidth depends on what it hid; setting the size then
        // lays out the buttons whose places are checked.
        fresh.giveWay(1000, c.legendWidth);
        fresh.setSize(fresh.getShownWidth(), Title_Buttons::rowHeight);
        const std::vector<std::pair<const char*, juce::Component*>> order = {
            {"学指标", &fresh.getLearnButton()},  {"除复权", &fresh.getAdjustButton()},
            {"窗口", &fresh.getWindowButton()},   {"叠加", &fresh.getOverlayButton()},
            {"指标参数", &fresh.getParamsButton()}, {"画线", &fresh.getDrawButton()}};
        for (std::size_t i = 0; i < order.size(); ++i) {
            const bool shown = static_cast<int>(i) >= c.hidden;
            EXPECT_EQ(order[i].second->isVisible(), shown) << order[i].first;
            if (shown) {
                EXPECT_GE(order[i].second->getX(), 0) << order[i].first << " stands inside the row";
            }
        }
        EXPECT_TRUE(fresh.getWatchButton().isVisible());
        EXPECT_EQ(fresh.getWatchButton().getRight(), fresh.getWidth() - 1);
        // The watch-list button keeps its 56 pixels whatever the legend takes, so a legend of 1000
        // may reach 1056 together with the row.
        EXPECT_LE(c.legendWidth + fresh.getShownWidth(), std::max(1000, c.legendWidth + 56))
            << "the buttons left fit beside the legend";
    }

    // Without an indicator group the learn button takes no room.
    Title_Buttons plain;
    // The same 704 pixels as in the third case: the 296 left hold every other button, so nothing
    // more has to hide.
    plain.giveWay(1000, 1000 - all + learn);
    EXPECT_FALSE(plain.getLearnButton().isVisible());
    EXPECT_TRUE(plain.getAdjustButton().isVisible());
    EXPECT_EQ(plain.getShownWidth(), all - learn);
}

TEST_F(TitleButtonsTest, TheWatchButtonFlipsThenShowsWhatTheStoreSaid) {
    Title_Buttons row;
    // triggerClick only posts the click, so the message loop must run before the caption can
    // change. The later steps call buttonClicked directly and see the result at once.
    row.getWatchButton().triggerClick();
    kline_test::runMessagesUntil([&] { return row.getWatchButton().getText() == utf8("删自选"); }, 2000);
    EXPECT_EQ(row.getWatchButton().getText(), utf8("删自选")) << "flips without an owner";
    row.buttonClicked(&row.getWatchButton());
    EXPECT_EQ(row.getWatchButton().getText(), utf8("加自选"));

    RecordingButtonsOwner owner;
    owner.row = &row;
    row.setListener(&owner);
    owner.storeAnswer = false;
    row.buttonClicked(&row.getWatchButton());
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"add to watch list"}));
    EXPECT_EQ(row.getWatchButton().getText(), utf8("加自选")) << "the store refused: the caption goes back";

    owner.storeAnswer = true;
    row.buttonClicked(&row.getWatchButton());
    EXPECT_EQ(row.getWatchButton().getText(), utf8("删自选"));

    // The caption decides what a click means: with neither of the two known texts there is no
    // request and no change.
    row.getWatchButton().setText("other");
    owner.calls.clear();
    row.buttonClicked(&row.getWatchButton());
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(row.getWatchButton().getText(), "other");
}

TEST_F(TitleButtonsTest, MenusTickTheCurrentChoice) {
    Title_Buttons row;
    RecordingButtonsOwner owner;
    owner.overlayItems = {1601, 1603};
    row.setListener(&owner);

    // Ids run from 400 for no sub-pane to 408 for eight, so the owner's count of 2 ticks index 2
    // and no other.
    const auto window = itemsOf(row.makeWindowMenu());
    ASSERT_EQ(window.size(), 9u);
    EXPECT_EQ(window.front().id, 400);
    EXPECT_EQ(window.back().id, 408);
    EXPECT_EQ(window[2].text, utf8("三图"));
    EXPECT_EQ(window[2].shortcut, "Alt+3");
    for (std::size_t i = 0; i < window.size(); ++i)
        EXPECT_EQ(window[i].ticked, i == 2) << i;

    const auto adjustment = itemsOf(row.makeAdjustmentMenu());
    ASSERT_EQ(adjustment.size(), 3u);
    EXPECT_EQ(adjustment[2].id, 302);
    EXPECT_EQ(adjustment[2].text, utf8("后复权"));
    EXPECT_EQ(adjustment[2].shortcut, "Ctrl+B");
    EXPECT_TRUE(adjustment[1].ticked);

    const auto overlay = itemsOf(row.makeOverlayMenu());
    ASSERT_EQ(overlay.size(), 3u);
    EXPECT_EQ(overlay[0].id, 15);
    EXPECT_EQ(overlay[0].text, utf8("叠加指定品种"));
    EXPECT_EQ(overlay[2].id, 1603);

    // Without an owner there is no current choice to show and both choice menus are empty; the
    // overlay menu keeps its one fixed entry.
    row.setListener(nullptr);
    EXPECT_TRUE(itemsOf(row.makeWindowMenu()).empty());
    EXPECT_TRUE(itemsOf(row.makeAdjustmentMenu()).empty());
    EXPECT_EQ(itemsOf(row.makeOverlayMenu()).size(), 1u);
}

TEST_F(TitleButtonsTest, MenuResultsGoToTheOwner) {
    struct Case {
        int result;
        const char* call;  // null: nothing
    };
    // The owner gets the id less the base of its range: 408 - 400 gives 8 panes, 302 - 300 mode 2,
    // 1603 - 1600 overlay 3. JUCE reports 0 for a menu closed without a choice; 16, 500 and 1700
    // belong to no entry and must be ignored.
    const std::vector<Case> cases = {
        {15, "addOverlay"},          {400, "setSubPaneCount 0"},     {408, "setSubPaneCount 8"},
        {300, "setPriceAdjustment 0"}, {302, "setPriceAdjustment 2"}, {1603, "removeOverlay 3"},
        {0, nullptr},                {16, nullptr},                  {500, nullptr},
        {1700, nullptr},
    };
    for (const auto& c : cases) {
        Title_Buttons row;
        RecordingButtonsOwner owner;
        row.setListener(&owner);
        row.menuResultHandler()(c.result);
        if (c.call == nullptr)
            EXPECT_TRUE(owner.calls.empty()) << c.result;
        else
            EXPECT_EQ(owner.calls, std::vector<std::string>{c.call}) << c.result;
        // The same result again with no listener: the handler must cope with null, and the cleared
        // list would show any call.
        row.setListener(nullptr);
        owner.calls.clear();
        row.menuResultHandler()(c.result);
        EXPECT_TRUE(owner.calls.empty()) << c.result << " without a listener";
    }
}

TEST_F(TitleButtonsTest, AResultAfterTheRowIsGoneDoesNothing) {
    RecordingButtonsOwner owner;
    auto row = std::make_unique<Title_Buttons>();
    row->setListener(&owner);
    // Taken while the row lives and run after it is destroyed, as happens when a menu outlasts its
    // row. The owner is still alive, so a wrongly forwarded result would show in its calls.
    const auto handler = row->menuResultHandler();
    row.reset();
    handler(400);
    handler(15);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(TitleButtonsTest, ClicksGoToTheOwner) {
    Title_Buttons row;
    RecordingButtonsOwner owner;
    row.setListener(&owner);
    row.setLearnIndicatorVisible(true);
    EXPECT_TRUE(row.getLearnButton().isVisible());
    row.buttonClicked(&row.getParamsButton());
    row.buttonClicked(&row.getDrawButton());
    row.buttonClicked(&row.getLearnButton());
    // Compares the whole list, so a doubled, extra or misordered call fails as well.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"showIndicatorSettings", "showDrawingTools", "showIndicatorUsage"}));
}

}  // namespace
