// The single-security column: its panel stack for stocks and indexes, the tabs that switch the
// last panel, and the messages it hands to its panels.
#include <map>

#include "frame/components/calls_message.h"
#include "frame/security/single_variety_information.h"
#include "frame/sidebar/sidebar_component.h"
#include "test_support/container_test.h"
#include "look/text/utf8.h"

namespace {

// Builds a single-security column with stub contents for panels and checks which panels stand in
// its stack, where they lie, which tabs it shows and what its panels are told. A test either
// builds this layout or makes a column by hand, then drives it by posted messages, where 200
// carries a security code, or by choosing tabs. The helpers of ColumnTest find the built column by
// its registered name, so they need build to have run first. Choosing a tab replaces the last
// panel, so a pointer to the former one must not be read afterwards.
const char* const columnLayout = R"({"CONTENTNAME": "SingleStockInfo", "Archive": {"SelectorPos": 2,
    "CombineName": ["明细", "分价", "财务", "K线", "资讯"],
    "CombineContent": [{"ContentName": "TimeDetailLite_ssi"}, {"ContentName": "PriceDetailLite_ssi"},
                       {"ContentName": "FinancialView_ssi"}, {"ContentName": "KChart_ssi", "isLite": true},
                       {"ContentName": "WebBrowser_ssi", "url": "http://127.0.0.1/news"}]}})";

// The content each tab shows.
const std::map<juce::String, juce::String> contentOfTab = {
    {utf8("明细"), "TimeDetailLite_ssi"}, {utf8("分价"), "PriceDetailLite_ssi"}, {utf8("财务"), "FinancialView_ssi"},
    {utf8("K线"), "KChart_ssi"},         {utf8("资讯"), "WebBrowser_ssi"},
};

// Holds no state of its own: the helpers ask the column afresh at each call, so their answers stay
// right after a linkage or a tab has changed the stack.
class ColumnTest : public ContainerTest {
protected:
    // Null when nothing is registered under the name or when it is of another type; the tests
    // assert on it before they use the helpers below, which dereference it unchecked.
    SingleVarietyInformation* column() const {
        return dynamic_cast<SingleVarietyInformation*>(registered("SingleStockInfo"));
    }
    // Needs a layout that sets SelectorPos: without one getSelector() gives null, as the test of
    // the bad tabs shows.
    CTabBarComponent& tabs() const { return *column()->getSelector(); }
    // Names from the top of the column to the bottom, so comparing the whole vector checks the
    // order as well as the choice of panels.
    std::vector<juce::String> stack() const {
        std::vector<juce::String> names;
        for (auto* panel : column()->getLayer().getLayers())
            names.push_back(panel->getComponentName());
        return names;
    }
    // Null when the last panel is not a stub. The stack must not be empty, as back() has no
    // meaning then.
    StubContent* lastPanel() const { return dynamic_cast<StubContent*>(column()->getLayer().getLayers().back()); }
    juce::String selectedTabText() const {
        auto* tab = dynamic_cast<juce::Button*>(tabs().getTab(tabs().getSelectedIndex()));
        return tab != nullptr ? tab->getButtonText() : juce::String();
    }
    std::vector<juce::String> tabTexts() const {
        std::vector<juce::String> texts;
        for (int i = 0; i < tabs().getNumTabs(); ++i)
            texts.push_back(dynamic_cast<juce::Button*>(tabs().getTab(i))->getButtonText());
        return texts;
    }
};

}  // namespace

// The bar takes 26 of the 800 pixels and leaves 774. For a stock the first two panels take 252 +
// 256 = 508 and the last gets the remaining 266; for an index the first takes 150 and the last
// 624.
TEST_F(ColumnTest, AStockStacksThreePanelsAndAnIndexTwoWithFewerTabs) {
    build(columnLayout, 300, 800, "SH600000");
    ASSERT_NE(column(), nullptr);
    EXPECT_EQ(tabs().getBounds(), juce::Rectangle<int>(0, 774, 300, 26)) << "the tab bar at the bottom";
    EXPECT_EQ(stack(), (std::vector<juce::String>{"PanKouList", "CommodityInfo", "TimeDetailLite"}));
    // Read again after the linkage below, so it has to refer to the column's live list: a copy
    // would still hold the stock's panels there.
    const auto& layers = column()->getLayer().getLayers();
    EXPECT_EQ(layers[0]->getBounds(), juce::Rectangle<int>(0, 0, 300, 252));
    EXPECT_EQ(layers[1]->getBounds(), juce::Rectangle<int>(0, 252, 300, 256));
    EXPECT_EQ(layers[2]->getBounds(), juce::Rectangle<int>(0, 508, 300, 774 - 508));
    EXPECT_EQ(tabTexts().size(), 5u);

    post("SingleStockInfo", 200, "SH000001");
    EXPECT_EQ(stack(), (std::vector<juce::String>{"CommodityInfo", "KChart_ssi"}));
    EXPECT_EQ(layers[0]->getBounds(), juce::Rectangle<int>(0, 0, 300, 150));
    EXPECT_EQ(layers[1]->getBounds(), juce::Rectangle<int>(0, 150, 300, 774 - 150));
    EXPECT_EQ(tabTexts(), (std::vector<juce::String>{utf8("K线"), utf8("资讯")}));

    // The same number as the index before it, but on the other market, where it is a stock: a
    // choice made by the digits alone would keep the two index panels.
    post("SingleStockInfo", 200, "SZ000001");
    EXPECT_EQ(stack(), (std::vector<juce::String>{"PanKouList", "CommodityInfo", "TimeDetailLite_ssi"}))
        << "the order book comes back, and the first tab's content";
    EXPECT_EQ(tabTexts().size(), 5u);

    post("SingleStockInfo", 200, "");
    EXPECT_EQ(stack().size(), 3u) << "an empty code changes nothing";
}

// In a 1024 x 640 window the quote details got half their height and their rows ran together:
// the panels keep their heights and the stack scrolls.
TEST_F(ColumnTest, ALowColumnScrollsItsPanelsAtTheirHeights) {
    // 420 less the bar's 26 leaves 394, while the stock's panels need 252 + 256 + 188 = 696, so
    // they overflow and the stack scrolls.
    build(columnLayout, 300, 420, "SH600000");
    ASSERT_NE(column(), nullptr);
    const auto& layers = column()->getLayer().getLayers();
    ASSERT_EQ(layers.size(), 3u);
    // The scroll bar takes its width from the panels, so they are narrower than the 300 of the
    // column.
    const int room = 300 - column()->getViewport().getScrollBarThickness();
    EXPECT_EQ(layers[0]->getBounds(), juce::Rectangle<int>(0, 0, room, 252));
    EXPECT_EQ(layers[1]->getBounds(), juce::Rectangle<int>(0, 252, room, 256));
    EXPECT_EQ(layers[2]->getBounds(), juce::Rectangle<int>(0, 508, room, 188)) << "the tick list at its least";
    EXPECT_TRUE(column()->getViewport().getVerticalScrollBar().isVisible());

    post("SingleStockInfo", 200, "SH000001");
    EXPECT_EQ(layers[0]->getHeight(), 150) << "an index's two panels fit: no scroll";
    EXPECT_FALSE(column()->getViewport().getVerticalScrollBar().isVisible());
    // The index's first panel takes 150 and the last stretches over the other 244, down to the tab
    // bar at 394.
    EXPECT_EQ(layers[1]->getBounds().getBottom(), 420 - 26);
}

// The steps form one walk through a single column: each starts from the state the one before left,
// so moving or removing a row changes what later rows should expect.
TEST_F(ColumnTest, TheLastPanelAlwaysShowsTheContentOfTheSelectedTab) {
    build(columnLayout, 300, 800, "SH600000");
    ASSERT_NE(column(), nullptr);

    // A code takes precedence over a tab; a row with neither checks the state as it stands. A row
    // without a panel expects the content that contentOfTab gives for the selected tab.
    struct Step {
        const char* what;
        const char* code;  // a linkage, or null
        int tab;           // else the shown tab chosen
        const char* selected;
        const char* panel = nullptr;  // the last panel, when not the selected tab's content
    };
    // Places 0 and 1 carry over a linkage, from stock to index and back: 分价 at place 1 becomes 资讯
    // and then 分价 again. Places 3 and 4 fall back to the first tab, even from one stock to
    // another, where the fourth tab exists on both sides.
    const Step steps[] = {
        {"at start: the first panel stands for the first tab", nullptr, -1, "明细", "TimeDetailLite"},
        {"a stock keeps it", "SH600004", -1, "明细", "TimeDetailLite"},
        {"the fifth tab of a stock", nullptr, 4, "资讯"},
        {"then an index: its first tab", "SH000001", -1, "K线"},
        {"the index's second tab", nullptr, 1, "资讯"},
        {"the index's first tab", nullptr, 0, "K线"},
        {"another index keeps it", "SH000300", -1, "K线"},
        {"a stock: the tab at the same place", "SH600004", -1, "明细"},
        {"the second tab of a stock", nullptr, 1, "分价"},
        {"an index from there", "SZ399001", -1, "资讯"},
        {"a stock again", "SZ000002", -1, "分价"},
        {"the fourth tab of a stock", nullptr, 3, "K线"},
        {"another stock goes back to the first tab", "SH600006", -1, "明细"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.code != nullptr)
            post("SingleStockInfo", 200, step.code);
        else if (step.tab >= 0)
            tabs().selectTab(step.tab);
        EXPECT_EQ(selectedTabText(), utf8(step.selected));
        ASSERT_NE(lastPanel(), nullptr);
        EXPECT_EQ(lastPanel()->getComponentName(), step.panel != nullptr ? step.panel : contentOfTab.at(selectedTabText()));
        // The name must lead to the very panel on show, so that a message sent by name does not
        // miss it after a replacement.
        EXPECT_EQ(registered(lastPanel()->getComponentName()), lastPanel());
    }
}

// Uses a column made by hand, without build, so that showTab can be called on it directly and its
// panels' records start empty.
TEST_F(ColumnTest, ANewLastPanelIsToldTheLastCodeAndItsProperties) {
    SingleVarietyInformation column("SingleStockInfo_alone");
    column.setBounds(0, 0, 300, 800);
    column.applyProperties(parseJson(R"({"SelectorPos": 1, "CombineName": ["明细", "资讯"],
        "CombineContent": [{"ContentName": "TimeDetailLite_a"},
                           {"ContentName": "WebBrowser_a", "url": "http://127.0.0.1/a", "mainModule": true}]})"));
    // The bounds were set before the properties were applied, so the layout is run again before
    // the tab bar's place is read. Position 1 puts the bar at the top, where 2 in the shared
    // layout puts it at the bottom.
    column.resized();
    EXPECT_EQ(column.getSelector()->getBounds(), juce::Rectangle<int>(0, 0, 300, 26));

    column.showTab(1);
    auto* web = dynamic_cast<StubContent*>(column.getLayer().getLayers().back());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->request.address, "http://127.0.0.1/a");
    // The layout asks for true, but the panel must not see it: the flag arrives as false or not at
    // all.
    EXPECT_FALSE(static_cast<bool>(web->properties["mainModule"]));
    EXPECT_EQ(web->codesSet, std::vector<juce::String>{""}) << "no security yet";

    // The web panel is the last one when this code arrives. The tick panel is made only later by
    // showTab, so it can know the code only if the column has kept it.
    post("SingleStockInfo_alone", 200, "SH600007");
    column.showTab(0);
    auto* ticks = dynamic_cast<StubContent*>(column.getLayer().getLayers().back());
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(ticks->getComponentName(), "TimeDetailLite_a");
    // Exactly one entry: the new panel is told the code once, and the empty code from before the
    // linkage does not reach it.
    EXPECT_EQ(ticks->codesSet, std::vector<juce::String>{"SH600007"});
    EXPECT_EQ(registered("WebBrowser_a"), nullptr) << "the replaced panel is gone";

    // The old and the new panel share one name here, so removing the old one must not take the new
    // one's registration with it. The old pointer is compared but not read, as its panel has been
    // replaced.
    column.showTab(0);
    auto* again = column.getLayer().getLayers().back();
    EXPECT_NE(again, ticks);
    EXPECT_EQ(registered("TimeDetailLite_a"), again) << "the same tab chosen again stays reachable by its name";
}

// Index 0 and 3 name contents of other types, 1 is text instead of an object, 2 has an empty name,
// 4 has a tab name but no content, and -1 and 5 lie outside both lists.
TEST_F(ColumnTest, ATabOutsideTheListOrOfAnotherTypeLeavesTheLastPanel) {
    SingleVarietyInformation column("SingleStockInfo_bad");
    column.applyProperties(parseJson(R"({"CombineName": ["a", "b", "c", "d", "e"],
        "CombineContent": [{"ContentName": "CommodityTitle_x"}, "text", {"ContentName": ""},
                           {"ContentName": "ReportList_x"}]})"));
    EXPECT_EQ(column.getSelector(), nullptr);
    auto* last = column.getLayer().getLayers().back();
    for (const int index : {-1, 0, 1, 2, 3, 4, 5})
        column.showTab(index);
    // The same pointer, not just the same name: the panel was left in place, not rebuilt.
    EXPECT_EQ(column.getLayer().getLayers().back(), last);
    EXPECT_EQ(last->getComponentName(), "TimeDetailLite");
    EXPECT_FALSE(column.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "no tab bar to go back in";
}

// The exact lists below catch both a lost message and one delivered twice, for instance by the
// column and again by the panel's own name.
TEST_F(ColumnTest, EveryMessageReachesEachVisiblePanelOnceDirectly) {
    build(columnLayout, 300, 800);
    ASSERT_NE(column(), nullptr);
    const auto panelsOf = [this] {
        std::vector<StubContent*> panels;
        for (auto* panel : column()->getLayer().getLayers())
            panels.push_back(dynamic_cast<StubContent*>(panel));
        return panels;
    };
    // Kept for the whole test and read even after an index has taken the panel out of the stack,
    // so the column must hide this panel and not delete it.
    auto* orderBook = stubNamed("PanKouList");
    ASSERT_NE(orderBook, nullptr);

    post("SingleStockInfo", 200, "SH600004");
    post("SingleStockInfo", 209, "");
    // Text that does not parse still has to reach the panels, which count it in unparsed. The
    // queue takes ownership of the message and delivers it later, hence the explicit delivery that
    // follows.
    column()->postMessage(new CallsMessage("{"));
    deliverPostedMessages();
    for (auto* panel : panelsOf()) {
        SCOPED_TRACE(panel->getComponentName());
        EXPECT_EQ(summary(panel->received), (std::vector<juce::String>{"200:SH600004", "209:"}));
        EXPECT_EQ(panel->unparsed, 1);
    }

    post("PanKouList", 200, "SH600006");
    ASSERT_FALSE(summary(orderBook->received).empty());
    EXPECT_EQ(summary(orderBook->received).back(), "200:SH600006") << "and by its own name";

    // Emptied so that anything found afterwards must have come from the index linkage.
    orderBook->received.clear();
    post("SingleStockInfo", 200, "SH000001");
    EXPECT_TRUE(orderBook->received.empty()) << "out of the stack for an index";
    for (auto* panel : panelsOf()) {
        ASSERT_FALSE(summary(panel->received).empty());
        EXPECT_EQ(summary(panel->received).back(), "200:SH000001");
    }
}

TEST_F(ColumnTest, EscapeGoesBackToTheTabChosenBefore) {
    build(columnLayout, 300, 800, "SH600000");
    ASSERT_NE(column(), nullptr);
    // triggerClick works through the message queue, so the tab changes only once the posted
    // messages have been delivered.
    dynamic_cast<juce::Button*>(tabs().getTab(2))->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(lastPanel()->getComponentName(), "FinancialView_ssi");

    EXPECT_TRUE(column()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(selectedTabText(), utf8("明细"));
    // Going back makes the panel from the tab's own content, so it bears the _ssi name and not
    // that of the TimeDetailLite the column started with.
    EXPECT_EQ(lastPanel()->getComponentName(), "TimeDetailLite_ssi");
}

TEST_F(ColumnTest, TheShippedSecurityPagesBuildTheColumnAndTheSideBar) {
    struct Case {
        const char* page;
        const char* fourthTabContent;
        int sideBarPosition;
    };
    for (const auto& c : {Case{"min.json", "KChart_ssi", 0}, Case{"kline.json", "MinuteView_ssi", 1}}) {
        SCOPED_TRACE(c.page);
        build(shippedLayout(c.page), 1280, 720, "SH600000");
        ASSERT_NE(column(), nullptr);
        EXPECT_EQ(stack().size(), 3u);
        // Tabs count from 0, so 3 is the fourth, the place where the two pages differ.
        column()->showTab(3);
        EXPECT_EQ(lastPanel()->getComponentName(), c.fourthTabContent);

        auto* sideBar = dynamic_cast<SidebarComponent*>(registered("SliderBar_Stock"));
        ASSERT_NE(sideBar, nullptr);
        EXPECT_EQ(sideBar->getSelectedButton(), &sideBar->getButton(c.sideBarPosition));
        EXPECT_EQ(sideBar->getCode(), "SH600000");
        // Both pages use the same component names. Taking the first page down before the next is
        // built keeps the look-ups by name from finding its components.
        root.reset();
    }
}
