// The tabbed combinations: switching content by tab, the first tab, following the security kind,
// minimizing, the watch-list group menu and group bar, and what they pass on.
#include <thread>

#include "frame/combos/combine_component.h"
#include "frame/components/calls_message.h"
#include "frame/components/component_mgr.h"
#include "frame/grid/multi_stock_component.h"
#include "frame/security/single_variety_information.h"
#include "look/widgets/arrow_buttons.h"
#include "test_support/container_test.h"
#include "look/text/utf8.h"

namespace {

// Gives an empty string when the position holds no button, because dynamic_cast yields null for a
// null pointer as well as for another kind of component.
juce::String tabText(const CTabBarComponent& bar, int position) {
    auto* button = dynamic_cast<juce::Button*>(bar.getTab(position));
    return button != nullptr ? button->getButtonText() : juce::String();
}

// Null when nothing is shown and also when the shown content is no stub, such as a combination
// inside a combination, so callers check it before use.
StubContent* currentStub(const CombineComponent& combo) { return dynamic_cast<StubContent*>(combo.getCurrent()); }

// Keeps the order of the show and hide calls and counts the change calls. The combination holds a
// pointer to it, so a test declares the listener before the combination and thereby destroys it
// after.
class RecordingListener : public BaseComponent::Listener {
public:
    void showContent(bool show) override { shows.push_back(show); }
    void contentChanged() override { ++changed; }

    std::vector<bool> shows;
    int changed = 0;
};

// Counts the rebuilds and remembers the last visibility asked for. addStockButtonVisible starts as
// true, so finding it false proves that the combination hid the button.
class StubGroupBar : public WatchListGroupBar {
public:
    using WatchListGroupBar::WatchListGroupBar;
    void rebuildGroupTabs() override { ++rebuilt; }
    void setAddStockButtonVisible(bool visible) override { addStockButtonVisible = visible; }
    bool takeKeys(juce::Component&) override { return false; }

    int rebuilt = 0;
    bool addStockButtonVisible = true;
};

// Is both a recording stub and a group page, so tests can read its messages and also tell it from
// the plain watch list by a cast to this type. The callback is kept so that a test can fire it as
// if the groups had changed.
class StubWatchListPage : public StubContent, public WatchListPage {
public:
    explicit StubWatchListPage(const juce::String& name) : StubContent(ContentRequest{name}) {}
    void setGroupsChangedCallback(std::function<void()> callback) override { groupsChanged = std::move(callback); }

    std::function<void()> groupsChanged;
};

// Tab indexes and bar positions differ here: the arrow of the first tab takes position 1, so tab 1
// sits at position 2 and tab 2 at position 3. The last content asks for mainModule true on
// purpose, to show that the combination overrides it.
const char* const watchListTabs = R"({
    "CombineName": ["自选股", "最近浏览", "沪深"],
    "CombineContent": [{"ContentName": "MyStockList"}, {"ContentName": "RecentBrowseList"},
                       {"ContentName": "ReportList_hs", "mainModule": true, "sort": 3}],
    "TabbarWithMenuPos": 1})";

// The recent list first, the watch list with its group bar second, linked to no page.
const char* const recentThenWatchList = R"({"CombineName": ["最近浏览", "自选股"],
    "CombineContent": [{"ContentName": "RecentBrowseList"}, {"ContentName": "MyStockList"}],
    "TabbarWithMenuPos": 2, "TabbarWithFirstBtnSelect": false, "typeLinkage": 0})";

// Makes combinations either alone, through makeCombination(), or inside a page, through build(). A
// test that needs the group bar calls installWatchListParts() before either, as the bar is made
// along with the combination.
class CombineTest : public ContainerTest {
protected:
    // A combination of the watch-list tabs, made as a page makes it.
    std::unique_ptr<CombineComponentEx> makeCombination(const char* properties = watchListTabs,
                                                        const juce::String& name = "CombineComponent_t") {
        auto combo = std::make_unique<CombineComponentEx>(name);
        combo->setBounds(0, 0, 600, 400);
        combo->applyProperties(parseJson(properties));
        // Delivers what was posted while the properties were applied, so that a test starts
        // counting messages from a settled combination.
        deliverPostedMessages();
        return combo;
    }

    // Installs a watch-list group bar and group page; the bar made last is kept in groupBar.
    void installWatchListParts() {
        QuoteListParts parts;
        parts.makeGroupBar = [this](TabBarListener* listener) {
            auto bar = std::make_unique<StubGroupBar>(listener);
            // The raw pointer is taken before ownership leaves with the return value. It is valid
            // only as long as the combination that owns the bar.
            groupBar = bar.get();
            return bar;
        };
        parts.makeGroupPage = [](const juce::String& name) { return std::make_unique<StubWatchListPage>(name); };
        // These names follow 自选股 in the group menu, which gives three entries in all.
        parts.userGroupNames = [] { return juce::StringArray(utf8("科技"), utf8("消费")); };
        QuoteListParts::install(parts);
    }

    StubGroupBar* groupBar = nullptr;
};

}  // namespace

TEST_F(CombineTest, ATabClickShowsItsContentUnderTheBarAndTellsItTheSecurity) {
    // The tab constant is spliced in as the Archive object, so the page hands the combination the
    // same properties that makeCombination() applies directly.
    build(juce::String(R"({"CONTENTNAME": "CombineComponent_t", "Archive": )" + utf8(watchListTabs) + "}").toRawUTF8(),
          600, 400, "SH600000");
    auto* combo = dynamic_cast<CombineComponentEx*>(registered("CombineComponent_t"));
    ASSERT_NE(combo, nullptr) << "the page makes the combination by its type name";

    auto& bar = combo->getTabBar();
    ASSERT_EQ(bar.getNumTabs(), 4) << "three tabs and the arrow of the watch-list tab";
    EXPECT_NE(dynamic_cast<CArrowButton*>(bar.getTab(1)), nullptr);
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, 600, 26));
    auto* first = currentStub(*combo);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getComponentName(), "MyStockList");
    // The content takes what the 26 pixel bar leaves of the page: 400 - 26 = 374.
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(0, 26, 600, 374));
    EXPECT_EQ(summary(first->received), std::vector<juce::String>{"200:SH600000"}) << "the page's code, passed on";

    // Position 3 is tab 2, because the arrow counts as a position. triggerClick() only posts the
    // click, so nothing has switched until the messages are delivered.
    dynamic_cast<juce::Button*>(bar.getTab(3))->triggerClick();
    deliverPostedMessages();

    auto* shown = currentStub(*combo);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getComponentName(), "ReportList_hs");
    EXPECT_EQ(combo->getSelectedTab(), 2);
    EXPECT_EQ(registered("MyStockList"), nullptr) << "the previous content is gone";
    EXPECT_FALSE(static_cast<bool>(shown->properties["mainModule"])) << "a tab's content is never the main module";
    EXPECT_EQ(static_cast<int>(shown->properties["sort"]), 3);
    // The new content gets the security first and the group second; the 503 message carries no
    // code, hence the empty part after the colon.
    EXPECT_EQ(summary(shown->received), (std::vector<juce::String>{"200:SH600000", "503:"}));
    EXPECT_EQ(shown->texts[0], messageText({"{", R"(  "TO_COMPONENT_NAME": "CombineComponent_t",)",
                                            R"(  "FunctionNo": 200,)", R"(  "Code": "SH600000")", "}"}));
    EXPECT_EQ(shown->texts[1], messageText({"{", R"(  "FunctionNo": 503,)", R"(  "GroupName": "\u81ea\u9009\u80a1",)",
                                            R"(  "ComponentName": "ReportList_hs")", "}"}));
    EXPECT_EQ(shown->received[1]["ComponentName"].toString(), "ReportList_hs");
    EXPECT_EQ(shown->received[1]["GroupName"].toString(), utf8("自选股"));
}

TEST_F(CombineTest, TheFirstTabFollowsThePageLinkageAndTheKindOfTabBar) {
    const char* recentFirst = R"({"CombineName": ["最近浏览", "自选股"],
        "CombineContent": [{"ContentName": "RecentBrowseList"}, {"ContentName": "MyStockList"}],
        "TabbarWithMenuPos": 2, "TabbarWithFirstBtnSelect": false $A})";
    // With the menu at 1 the bar holds 自选股, its arrow and 最近浏览 at positions 0, 1 and 2, so showing
    // tab 1 toggles position 2. In recentFirst the arrow comes last, and tab 1 is at position 1.
    const char* watchListFirst = R"({"CombineName": ["自选股", "最近浏览"],
        "CombineContent": [{"ContentName": "MyStockList"}, {"ContentName": "$A"}], "TabbarWithMenuPos": 1 $B})";
    struct Case {
        juce::String properties;
        bool plain;  // the plain combination rather than the page's
        const char* shown;
        int selectedTab;
        int toggledPosition;  // the bar's first toggled component; -1 not checked
    };
    // $A is the trailing property in recentFirst but the second content type in watchListFirst,
    // whose trailing property is $B. A format without $B ignores the third argument.
    const auto with = [](const char* format, const char* a, const char* b = "") {
        return juce::String::fromUTF8(format).replace("$A", a).replace("$B", b);
    };
    // Linkage 2 asks for the recent list: with RecentBrowseList as second content tab 1 opens, but
    // with ReportList there is none to find and tab 0 stays. Linkage 0 asks the page's combination
    // for the watch list, so recentFirst opens on tab 1 instead of 0.
    const Case cases[] = {
        {with(watchListFirst, "RecentBrowseList", ""), true, "MyStockList", 0, 0},
        {with(watchListFirst, "RecentBrowseList", R"(, "typeLinkage": 0)"), true, "MyStockList", 0, 0},
        {with(watchListFirst, "RecentBrowseList", R"(, "typeLinkage": 2)"), true, "RecentBrowseList", 1, 2},
        {with(watchListFirst, "ReportList", R"(, "typeLinkage": 2)"), true, "MyStockList", 0, 0},
        {with(watchListFirst, "RecentBrowseList", R"(, "typeLinkage": 2)"), false, "RecentBrowseList", 1, -1},
        {with(watchListFirst, "RecentBrowseList", R"(, "typeLinkage": 0)"), false, "MyStockList", 0, 0},
        {with(recentFirst, ""), false, "RecentBrowseList", 0, 1},
        {with(recentFirst, R"(, "typeLinkage": 0)"), false, "MyStockList", 1, 1},
        {with(recentFirst, R"(, "typeLinkage": 2)"), false, "RecentBrowseList", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        // Declared inside the loop so that each combination is destroyed before the next one is
        // made under the same name.
        std::unique_ptr<CombineComponent> combo;
        if (c.plain)
            combo = std::make_unique<CombineComponent>("CombineComponent_first");
        else
            combo = std::make_unique<CombineComponentEx>("CombineComponent_first");
        // No messages are delivered before the checks: the first content has to be there as soon
        // as the properties are applied.
        combo->applyProperties(parseJson(c.properties.toRawUTF8()));
        ASSERT_NE(combo->getCurrent(), nullptr);
        EXPECT_EQ(combo->getCurrent()->getComponentName(), c.shown);
        EXPECT_EQ(combo->getSelectedTab(), c.selectedTab);
        if (c.toggledPosition >= 0) {
            EXPECT_EQ(combo->getTabBar().getSelectedIndex(), c.toggledPosition);
        }
    }
}

// Choosing again may put a new content in place of one with the same name. The name must then lead
// to the content shown, not to the one that left and not to nothing, or messages sent to it by
// name would be lost.
TEST_F(CombineTest, ContentChosenAgainStaysReachableByItsName) {
    installWatchListParts();
    auto combo = makeCombination(recentThenWatchList);
    ASSERT_NE(groupBar, nullptr);

    struct Way {
        const char* what;
        std::function<void()> choose;
        const char* shown;
    };
    // The ways run in this order on one combination, so each starts from the tab and group that
    // the way before it left.
    const Way ways[] = {
        {"the selected tab selected again", [&] { combo->tabSelected(groupBar, 1, utf8("自选股")); }, "MyStockList"},
        {"the selected tab clicked again", [&] { combo->tabClicked(groupBar, 1, false, utf8("自选股")); }, "MyStockList"},
        {"a group tab, then another", [&] { combo->groupBarClicked(*groupBar, 3, WatchListGroupBar::groupTabHit, utf8("科技")); },
         "MyStockList"},
        {"a group tab again", [&] { combo->groupBarClicked(*groupBar, 3, WatchListGroupBar::groupTabHit, utf8("科技")); },
         "MyStockList"},
        {"the group chosen again in the menu", [&] { combo->chooseGroup(1, utf8("消费")); }, "MyStockList"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        way.choose();
        deliverPostedMessages();
        auto* shown = currentStub(*combo);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getComponentName(), way.shown);
        EXPECT_EQ(registered(way.shown), shown);

        // Drops what the choice itself sent, so that the comparison below sees just the message
        // posted by name.
        shown->received.clear();
        post(way.shown, 200, "SH600006");
        EXPECT_EQ(summary(shown->received), std::vector<juce::String>{"200:SH600006"});
    }
}

TEST_F(CombineTest, EveryMessageIsPassedOnToTheShownContent) {
    auto combo = makeCombination();
    auto* shown = currentStub(*combo);
    ASSERT_NE(shown, nullptr);

    post("CombineComponent_t", 200, "SH600004");
    post("CombineComponent_t", 209, "");
    // Posted to the component directly, because post() can only write well-formed JSON. JUCE takes
    // ownership of the message object.
    combo->postMessage(new CallsMessage("not json"));
    deliverPostedMessages();
    EXPECT_EQ(summary(shown->received), (std::vector<juce::String>{"200:SH600004", "209:"}));
    // The text that is no JSON is passed on as well; the stub counts it instead of listing it in
    // received.
    EXPECT_EQ(shown->unparsed, 1);
    // Neither the 209 message with its empty code nor the unreadable text replaces the code
    // remembered from the 200 message.
    EXPECT_EQ(combo->getCurrentCode(), "SH600004");

    // A tab chosen later gets the last code twice: through the router and from the tab choice.
    combo->tabSelected(&combo->getTabBar(), 1, utf8("最近浏览"));
    deliverPostedMessages();
    auto* next = currentStub(*combo);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(summary(next->received), (std::vector<juce::String>{"200:SH600004", "200:SH600004"}));
}

// A page left and come back to brings back what the user chose on the content its combination
// showed (a watch list's sort by 涨幅% was lost behind the combination): to that content only.
TEST_F(CombineTest, WhatTheUserChoseComesBackToTheContentShown) {
    juce::var state;
    {
        // The inner scope destroys this combination before the next one is made under the same
        // name; the state outlives it as a plain value, as it would when a page is left.
        auto left = makeCombination();
        ASSERT_NE(currentStub(*left), nullptr);
        EXPECT_TRUE(left->viewState().isVoid()) << "nothing chosen yet";
        // Stands for the user's choice: the stub reports it as its own state, and the
        // combination's state is void until then.
        currentStub(*left)->chosen = "ZhangFu upwards";
        state = left->viewState();
        ASSERT_FALSE(state.isVoid());
    }
    auto back = makeCombination();
    back->restoreViewState(state);
    ASSERT_NE(currentStub(*back), nullptr);
    // Exactly one entry: the state is handed over once, not once for each tab or message.
    ASSERT_EQ(currentStub(*back)->restored.size(), 1u);
    EXPECT_EQ(currentStub(*back)->restored[0].toString(), "ZhangFu upwards");

    auto other = makeCombination();
    // The state was taken while MyStockList was shown, so moving to RecentBrowseList first makes
    // the shown content differ from the one the state belongs to.
    other->tabSelected(&other->getTabBar(), 1, utf8("最近浏览"));
    deliverPostedMessages();
    ASSERT_NE(currentStub(*other), nullptr);
    other->restoreViewState(state);
    EXPECT_TRUE(currentStub(*other)->restored.empty()) << "another tab's content takes nothing of it";
}

// The watch list sorted, then another group or another tab and back: the watch list comes back
// with the sort, each way the bar offers (the combination made a new content each time, and the
// sort was lost); a content never left with a choice is handed none.
TEST_F(CombineTest, AChoiceComesBackThroughOtherGroupsAndTabs) {
    installWatchListParts();
    // With linkage 0 this layout opens on its second tab, so the content shown here, on which the
    // choice is made, is MyStockList.
    auto combo = makeCombination(recentThenWatchList);
    ASSERT_NE(groupBar, nullptr);
    ASSERT_NE(currentStub(*combo), nullptr);
    EXPECT_TRUE(currentStub(*combo)->restored.empty()) << "nothing chosen yet";
    // Made once, before the loop, so the second and third ways find the choice only if it was
    // carried through the ways before them.
    currentStub(*combo)->chosen = "ZhangFu upwards";

    // In the calls below, a group tab is named by its bar position, while chooseGroup() and
    // tabSelected() take the index of the tab: 1 for the watch list, 0 for the recent list.
    const struct {
        const char* what;
        std::function<void()> away;
        std::function<void()> back;
    } ways[] = {
        {"another group tab and back",
         [&] { combo->groupBarClicked(*groupBar, 3, WatchListGroupBar::groupTabHit, utf8("科技")); },
         [&] { combo->groupBarClicked(*groupBar, 2, WatchListGroupBar::groupTabHit, utf8("自选股")); }},
        {"another group from the menu and back", [&] { combo->chooseGroup(1, utf8("消费")); },
         [&] { combo->chooseGroup(1, utf8("自选股")); }},
        {"another tab and back", [&] { combo->tabSelected(groupBar, 0, utf8("最近浏览")); },
         [&] { combo->tabSelected(groupBar, 1, utf8("自选股")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        way.away();
        deliverPostedMessages();
        way.back();
        deliverPostedMessages();
        // Fetched again after every way, since going away and back may have replaced the content
        // and left an earlier pointer dangling.
        auto* shown = currentStub(*combo);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getComponentName(), "MyStockList");
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(shown->restored.empty());
        EXPECT_EQ(shown->restored.back().toString(), "ZhangFu upwards");
    }
    combo->tabSelected(groupBar, 0, utf8("最近浏览"));
    deliverPostedMessages();
    ASSERT_NE(currentStub(*combo), nullptr);
    EXPECT_TRUE(currentStub(*combo)->restored.empty()) << "the other tab's content takes nothing of it";
}

TEST_F(CombineTest, AnIndexOutsideTheTabsOrAnUnknownTypeKeepsTheContent) {
    // There are five names but four contents. Index 1 names a type the combination is expected to
    // refuse, 2 is a text instead of an object, 3 has an empty type name, 4 has a name but no
    // content, and -1 and 5 lie outside both lists.
    auto combo = makeCombination(R"({"CombineName": ["自选股", "走势", "其它", "空", "多"],
        "CombineContent": [{"ContentName": "MyStockList"}, {"ContentName": "CommodityTitle"}, "text",
                           {"ContentName": ""}], "TabbarWithMenuPos": 1})");
    auto* shown = combo->getCurrent();
    ASSERT_NE(shown, nullptr);
    for (const int index : {-1, 1, 2, 3, 4, 5}) {
        combo->selectContent(index, true);
        // Compares pointers, so a content rebuilt under the same type would fail as well.
        EXPECT_EQ(combo->getCurrent(), shown) << index;
    }
}

TEST_F(CombineTest, FollowingTheKindSwitchesContentOnlyWhenTheKindChanges) {
    RecordingListener listener;
    CombineComponentEx combo("CombineComponent_kind");
    combo.setListener(&listener);
    // AssociateWithStock picks the content by kind: 0 for an index, 1 for a stock and 2 for a
    // block, whose empty ContentName means nothing to show. While it is present the combination's
    // own tabs are not used, which is why the bar stays hidden.
    combo.applyProperties(parseJson(R"({"AssociateWithStock": [
        {"typeStock": 0, "ContentName": "CombineComponent_index",
         "Archive": {"CombineName": ["指数"], "CombineContent": [{"ContentName": "ReportList_index"}],
                     "TabbarWithMenuPos": 1, "minimizeButton": true}},
        {"typeStock": 1, "ContentName": "ReportList_stock", "Archive": {"defaultBlock": "A"}},
        {"typeStock": 2, "ContentName": ""}],
        "CombineName": ["never read"], "TabbarWithMenuPos": 1})"));
    EXPECT_EQ(combo.getCurrent(), nullptr) << "nothing before the first security";
    EXPECT_FALSE(combo.getTabBar().isVisible());

    post("CombineComponent_kind", 200, "SH000001");
    auto* inner = dynamic_cast<CombineComponent*>(combo.getCurrent());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getComponentName(), "CombineComponent_index");
    // The outer combination hands its listener on, so that changes of the inner one reach whoever
    // watches the outer.
    EXPECT_EQ(inner->getListener(), &listener);
    EXPECT_EQ(summary(currentStub(*inner)->received), std::vector<juce::String>{"200:SH000001"});
    EXPECT_EQ(listener.shows, std::vector<bool>{true});

    // The inner combination minimizes; the outer one reports its state.
    EXPECT_EQ(combo.getDisplayState(), CombineComponent::shownOpen);
    EXPECT_TRUE(combo.wantsExtensionButton());
    // Index -1 with this text is how the tab bar reports its minimise button; no tab is chosen.
    inner->tabSelected(&inner->getTabBar(), -1, "minimized");
    EXPECT_EQ(combo.getDisplayState(), BaseComponent::displayMinimized);
    EXPECT_EQ(listener.changed, 1);

    post("CombineComponent_kind", 200, "SH600000");
    auto* stock = currentStub(combo);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->getComponentName(), "ReportList_stock");
    EXPECT_EQ(stock->properties["defaultBlock"].toString(), "A");
    // The stock content is a plain stub without a minimise button, so the state taken over from
    // the inner combination is gone with it.
    EXPECT_EQ(combo.getDisplayState(), CombineComponent::noMinimizeButton);

    post("CombineComponent_kind", 200, "SH600004");
    EXPECT_EQ(currentStub(combo), stock) << "the same kind keeps the content";
    // The second code reaches the same object, so following the kind still passes on every code
    // even when no switch is needed.
    EXPECT_EQ(summary(stock->received), (std::vector<juce::String>{"200:SH600000", "200:SH600004"}));

    post("CombineComponent_kind", 200, "B$991001");
    // One call per change of kind: true for the index, true for the stock and false for the block.
    // SH600004 added none, being a stock like the code before it.
    EXPECT_EQ(listener.shows, (std::vector<bool>{true, true, false})) << "a block hides the combination";
    // Hiding keeps the former content alive instead of destroying it.
    EXPECT_EQ(currentStub(combo), stock);

    post("CombineComponent_kind", 200, "SH999999");
    ASSERT_NE(currentStub(combo), nullptr);
    EXPECT_EQ(currentStub(combo)->getComponentName(), "ReportList_stock") << "an unknown code is no index";
}

TEST_F(CombineTest, AMinimizedCombinationLeavesItsTabBarInAStackedSplit) {
    // HIGHTPERCENT 0.5 splits the 600 pixels into 300 for the list above and 300 for the
    // combination below.
    build(R"({"RESIZEBAR": 1, "HIGHTPERCENT": 0.5,
        "FIRSTCOMPONENT": {"CONTENTNAME": "ReportList"},
        "SECONDCOMPONENT": {"CONTENTNAME": "CombineComponent_min", "Archive": {"minimizeButton": true,
            "CombineName": ["自选股"], "CombineContent": [{"ContentName": "MyStockList"}], "TabbarWithMenuPos": 1}}})",
          1000, 600);
    auto* combo = dynamic_cast<CombineComponent*>(registered("CombineComponent_min"));
    auto* list = registered("ReportList");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(combo->wantsExtensionButton());
    EXPECT_EQ(combo->getMinimizedHeight(), 28);
    EXPECT_EQ(list->getHeight(), 300);

    combo->tabSelected(&combo->getTabBar(), -1, "minimized");
    EXPECT_EQ(combo->getDisplayState(), BaseComponent::displayMinimized);
    // The list grows into the space at once, without a message being delivered in between; the
    // combination keeps its minimized height of 28, so 572 remain.
    EXPECT_EQ(list->getHeight(), 600 - 28);

    // The same call toggles: made on a minimized combination it opens it again and restores the
    // split.
    combo->tabSelected(&combo->getTabBar(), -1, "minimized");
    EXPECT_EQ(combo->getDisplayState(), CombineComponent::shownOpen);
    EXPECT_EQ(list->getHeight(), 300);
}

// The drop-down tab bar's extension button, when it shows one.
juce::Button* minimiseButton(const CTabBarComponent& bar) {
    // Hidden buttons are passed over, so null means that the bar offers no such button, whether it
    // is missing or just not visible.
    for (auto* child : bar.getChildren())
        if (auto* button = dynamic_cast<juce::ImageButton*>(child); button != nullptr && button->isVisible())
            return button;
    return nullptr;
}

TEST_F(CombineTest, TheTabBarsMinimiseButtonFoldsTheCombinationToItsBar) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "minimizeButton" : "no minimizeButton");
        // Only the value of minimizeButton differs between the two passes, so the button's
        // presence can depend on nothing else in the layout.
        const auto layout = juce::String(R"({"RESIZEBAR": 1, "HIGHTPERCENT": 0.5,
            "FIRSTCOMPONENT": {"CONTENTNAME": "ReportList"},
            "SECONDCOMPONENT": {"CONTENTNAME": "CombineComponent_min", "Archive": {"minimizeButton": )") +
                            (offered ? "true" : "false") + R"(,
                "CombineName": ["自选股", "沪深"], "TabbarWithMenuPos": 1,
                "CombineContent": [{"ContentName": "MyStockList"}, {"ContentName": "ReportList_hs"}]}}})";
        build(parseJson(layout.toRawUTF8()), 1000, 600);
        auto* combo = dynamic_cast<CombineComponent*>(registered("CombineComponent_min"));
        auto* list = registered("ReportList");
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(list, nullptr);
        auto* button = minimiseButton(combo->getTabBar());
        if (!offered) {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr) << "the bar offers to minimise";
        // The button is 30 wide and flush with the right edge, so in a bar 1000 wide it starts at
        // 970.
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(1000 - 30, 0, 30, CTabBarComponent::barHeight))
            << "at the right end, over the tabs";

        button->triggerClick();
        deliverPostedMessages();
        EXPECT_EQ(combo->getDisplayState(), BaseComponent::displayMinimized);
        EXPECT_EQ(list->getHeight(), 600 - 28);

        // The same button opens the combination again, so folding must leave the bar and its
        // button in place.
        button->triggerClick();
        deliverPostedMessages();
        EXPECT_EQ(combo->getDisplayState(), CombineComponent::shownOpen);
        EXPECT_EQ(list->getHeight(), 300);
        // The next pass builds components with the same names, so this page is removed before they
        // are looked up again.
        root.reset();
    }
}

TEST_F(CombineTest, ChoosingAGroupRenamesTheTabAndTellsTheWatchList) {
    installWatchListParts();
    // The menu starts with 自选股 itself, followed by the user's groups as the installed parts name
    // them.
    EXPECT_EQ(CombineComponent::groupMenuEntries(), juce::StringArray(utf8("自选股"), utf8("科技"), utf8("消费")));

    auto combo = makeCombination();
    auto* shown = currentStub(*combo);
    ASSERT_NE(shown, nullptr);

    // The first argument is the tab whose menu was used. Choosing the group already shown keeps
    // the content but still sends it the group message.
    combo->chooseGroup(0, utf8("自选股"));
    deliverPostedMessages();
    EXPECT_EQ(currentStub(*combo), shown) << "the group already shown keeps the content";
    ASSERT_EQ(summary(shown->received), std::vector<juce::String>{"503:"});
    EXPECT_EQ(shown->received[0]["GroupName"].toString(), utf8("自选股"));
    EXPECT_EQ(shown->received[0]["ComponentName"].toString(), "MyStockList");

    combo->chooseGroup(0, utf8("科技"));
    deliverPostedMessages();
    EXPECT_EQ(tabText(combo->getTabBar(), 0), utf8("科技"));
    EXPECT_EQ(shown->received.back()["GroupName"].toString(), utf8("科技"));

    // From another tab the watch list comes back, showing the chosen group.
    combo->tabSelected(&combo->getTabBar(), 2, utf8("沪深"));
    combo->chooseGroup(0, utf8("消费"));
    deliverPostedMessages();
    auto* back = currentStub(*combo);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getComponentName(), "MyStockList");
    EXPECT_EQ(combo->getSelectedTab(), 0);
    EXPECT_EQ(combo->getGroupName(), utf8("消费"));
    ASSERT_FALSE(back->received.empty());
    EXPECT_EQ(back->received.back()["GroupName"].toString(), utf8("消费"));
    EXPECT_EQ(combo->getTabBar().getSelectedIndex(), 0);

    // The group was renamed: the watch-list tab reports it under its new name.
    combo->setCurrentGroup(utf8("日常"));
    // The click still carries the old text 消费, yet the message below reports 日常: the group comes
    // from what the combination remembers, not from the clicked tab's text.
    combo->tabClicked(&combo->getTabBar(), 0, false, utf8("消费"));
    deliverPostedMessages();
    ASSERT_NE(currentStub(*combo), nullptr);
    ASSERT_FALSE(currentStub(*combo)->received.empty());
    EXPECT_EQ(currentStub(*combo)->received.back()["GroupName"].toString(), utf8("日常"));
}

TEST_F(CombineTest, TheWatchListGroupBarShowsGroupsInTheWatchListPage) {
    installWatchListParts();
    build(shippedLayout("mystock.json"), 1280, 720);
    auto* combo = dynamic_cast<CombineComponentEx*>(registered("CombineComponent_mystock"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(&combo->getTabBar(), groupBar) << "the watch-list group bar replaces the drop-down bar";
    // Two tabs, one for each list: the groups are reached through the group bar's own tabs, so no
    // arrow takes a position.
    EXPECT_EQ(groupBar->getNumTabs(), 2) << "no drop-down arrows";
    EXPECT_EQ(groupBar->getSelectedIndex(), 1);
    EXPECT_EQ(groupBar->getBottom(), combo->getHeight()) << "the bar at the bottom";
    ASSERT_NE(currentStub(*combo), nullptr);
    // The stub page derives from StubContent too, so currentStub() cannot tell the two apart; this
    // cast can.
    EXPECT_EQ(dynamic_cast<StubWatchListPage*>(combo->getCurrent()), nullptr) << "the plain watch list first";
    EXPECT_EQ(combo->getCurrent()->getComponentName(), "MyStockList");

    // Position 4 lies beyond the two tabs of the layout and stands for a group. The combination
    // switches to the group page and reports 4 as its selected tab.
    combo->groupBarClicked(*groupBar, 4, WatchListGroupBar::groupTabHit, utf8("科技"));
    deliverPostedMessages();
    auto* page = dynamic_cast<StubWatchListPage*>(combo->getCurrent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(combo->getSelectedTab(), 4);
    ASSERT_FALSE(page->received.empty());
    EXPECT_EQ(page->received.back()["GroupName"].toString(), utf8("科技"));

    ASSERT_TRUE(page->groupsChanged);
    // Fires the callback the combination gave to the page, as the page would when the user edits
    // the groups. The rebuild counts below add up: one each for the callback, the refresh and the
    // reload.
    page->groupsChanged();
    EXPECT_EQ(groupBar->rebuilt, 1) << "the groups changed: the bar's tabs follow";
    combo->refresh();
    EXPECT_EQ(groupBar->rebuilt, 2);
    combo->onDataReloaded();
    EXPECT_EQ(groupBar->rebuilt, 3) << "the watch lists were loaded again: so are the group tabs";

    // Destroys the old bar, so groupBar must not be used until the next build() points it to the
    // new one.
    root.reset();
    // The last argument is the linkage: 2 opens the page for the recent list.
    build(shippedLayout("mystock.json"), 1280, 720, {}, {}, 2);
    combo = dynamic_cast<CombineComponentEx*>(registered("CombineComponent_mystock"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->getCurrent()->getComponentName(), "RecentBrowseList") << "opened for the recently viewed list";
    EXPECT_EQ(groupBar->getSelectedIndex(), 0);
    // Adding a stock belongs to the watch list, so the button is hidden while the recent list is
    // shown.
    EXPECT_FALSE(groupBar->addStockButtonVisible);
}

TEST_F(CombineTest, TheGroupBarTravelsByHandleNeverByAddress) {
    installWatchListParts();
    auto combo = makeCombination(recentThenWatchList);
    ASSERT_NE(groupBar, nullptr);
    auto* shown = currentStub(*combo);
    ASSERT_NE(shown, nullptr);

    // Index 7 is not barNeededIndex, so this click on a bar button must send nothing to the
    // content.
    combo->groupBarClicked(*groupBar, 7, WatchListGroupBar::barButtonHit, {});
    deliverPostedMessages();
    EXPECT_TRUE(shown->received.empty()) << "only the button that needs the bar reports it";

    combo->groupBarClicked(*groupBar, WatchListGroupBar::barNeededIndex, WatchListGroupBar::barButtonHit, {});
    deliverPostedMessages();
    ASSERT_EQ(summary(shown->received), std::vector<juce::String>{"406:"});
    const auto handle = static_cast<juce::int64>(shown->received[0]["SourceComponent"]);
    // The temporary string lives until the whole statement ends, so the pointer from c_str() stays
    // valid during the comparison.
    EXPECT_EQ(shown->texts[0], messageText({"{", R"(  "FunctionNo": 406,)",
                                            ("  \"SourceComponent\": " + std::to_string(handle)).c_str(), "}"}));
    EXPECT_NE(handle, static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(groupBar)));
    // The receiver turns the number back into the bar through the component manager, so the
    // message itself never has to carry a pointer.
    EXPECT_EQ(CComponentMgr::getInstance()->componentOf(handle), groupBar);
}

TEST_F(CombineTest, KeysGoToTheContentAndEscapeStepsBackThroughTheTabs) {
    auto combo = makeCombination();
    auto* shown = currentStub(*combo);
    ASSERT_NE(shown, nullptr);
    for (const int key : {juce::KeyPress::F5Key, juce::KeyPress::F10Key, juce::KeyPress::leftKey,
                          juce::KeyPress::rightKey, juce::KeyPress::upKey, juce::KeyPress::downKey,
                          juce::KeyPress::returnKey})
        EXPECT_TRUE(combo->keyPressed(juce::KeyPress(key))) << key;
    EXPECT_EQ(shown->keys, 7);
    // The stub accepts every key it is given, so false here, with the count still at 7, shows that
    // the combination did not pass the letter on.
    EXPECT_FALSE(combo->keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(shown->keys, 7);

    EXPECT_FALSE(combo->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "nothing to go back to";
    dynamic_cast<juce::Button*>(combo->getTabBar().getTab(3))->triggerClick();
    deliverPostedMessages();
    ASSERT_EQ(combo->getCurrent()->getComponentName(), "ReportList_hs");
    // Stepping back happens within the key press itself: the former tab's content is there without
    // any messages being delivered.
    EXPECT_TRUE(combo->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(combo->getCurrent()->getComponentName(), "MyStockList");
}

TEST_F(CombineTest, PageWideRequestsReachContainedContentOnTheMessageThread) {
    build(R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.3,
        "FIRSTCOMPONENT": {"CONTENTNAME": "CombineComponent_t", "Archive": {"CombineName": ["自选股"],
            "CombineContent": [{"ContentName": "MyStockList"}], "TabbarWithMenuPos": 1}},
        "SECONDCOMPONENT": {"RESIZEBAR": 0, "WIDTHPERCENT": 0.6,
            "FIRSTCOMPONENT": {"CONTENTNAME": "MultiStockChart_4", "Archive": {"typeMultiStock": 0,
                "componentCount": 4, "componentName": "MinuteView"}},
            "SECONDCOMPONENT": {"CONTENTNAME": "SingleStockInfo", "Archive": {"SelectorPos": 2}}}})",
          1200, 700, "SH600000");
    auto* combo = dynamic_cast<CombineComponent*>(registered("CombineComponent_t"));
    auto* grid = dynamic_cast<MultiStockComponent*>(registered("MultiStockChart_4"));
    auto* column = dynamic_cast<SingleVarietyInformation*>(registered("SingleStockInfo"));
    ASSERT_TRUE(combo != nullptr && grid != nullptr && column != nullptr);

    // Collects the stubs from inside three kinds of container: one in the combination, four in the
    // grid and three panels in the column, which makes the 8 checked below. A cast that fails adds
    // a null, which the loop at the end reports.
    std::vector<StubContent*> inner{currentStub(*combo)};
    for (int i = 0; i < grid->getComponentCount(); ++i)
        inner.push_back(dynamic_cast<StubContent*>(grid->getCell(i)));
    for (auto* panel : column->getLayer().getLayers())
        inner.push_back(dynamic_cast<StubContent*>(panel));
    ASSERT_EQ(inner.size(), 8u);

    // A worker learns that the connection is back; the page hears of it on the message thread.
    std::thread worker([this] {
        // callAsync() only queues the call. It runs on the message thread when the messages are
        // delivered, so root has to exist until then.
        juce::MessageManager::callAsync([this] {
            root->tellConnectionReopened();
            root->notifyDataReloaded();
        });
    });
    // Joining first makes sure that the call is queued before the delivery starts; otherwise the
    // checks could run before the page was told.
    worker.join();
    deliverPostedMessages();
    for (auto* stub : inner) {
        ASSERT_NE(stub, nullptr);
        SCOPED_TRACE(stub->getComponentName());
        // Exactly once, so a request must not reach a content twice on its way through nested
        // containers.
        EXPECT_EQ(stub->resubscribed, 1);
        EXPECT_EQ(stub->reloaded, 1);
        EXPECT_FALSE(stub->calledOffMessageThread);
    }
}
