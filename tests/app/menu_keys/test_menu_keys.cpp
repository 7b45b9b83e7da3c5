// The right-click menus by keys: for each kind of component with a right-click menu, a real right
// click opens a menu, and with the keys in the component the Menu key and Shift+F10, pressed as a
// user presses them, open the same menu, entry for entry. The window hears the keys as the main
// window does (MenuKeys).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../quotes/quote_fixture.h"
#include "frame/components/component_mgr.h"
#include "frame/grid/multi_stock_component.h"
#include "frame/layout/base_content.h"
#include "kline/chart/k_chart.h"
#include "look/desktop/menu_keys.h"
#include "look/desktop/queued_x_events.h"
#include "minute/chart/minute_view.h"
#include "quotes/list/quotation_view_base.h"
#include "quotes/lite/lite_quotation_component.h"
#include "quotes/mystock/my_stock_component.h"
#include "quotes/mystock/my_stock_tab_bar.h"
#include "quotes/recent/recent_browse_component.h"
#include "quotes/stocklist/stock_list_component.h"
#include "run_until.h"
#include "shell/main/shell_content_types.h"
#include "test_support/component_tree.h"
#include "test_support/content_doubles.h"
#include "test_support/outside_x_events.h"
#include "test_support/real_input.h"
#include "test_support/scratch_folder.h"
#include "test_support/shown_menus.h"

namespace {

using namespace quote_doubles;

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ContentSession(registerContentTypes));

constexpr int waitMs = 20000;

// A window on the desktop holding one component, hearing the menu keys as the main window does.
class KeysWindow : public juce::Component {
public:
    static constexpr int left = 120;
    static constexpr int top = 90;

    explicit KeysWindow(juce::Component& shown) {
        setBounds(left, top, 1000, 600);
        addAndMakeVisible(shown);
        shown.setBounds(getLocalBounds());
        addKeyListener(&menuKeys);
        addToDesktop(0);
        setVisible(true);
    }
    ~KeysWindow() override {
        removeKeyListener(&menuKeys);
        removeFromDesktop();
    }

    unsigned long native() {
        auto* peer = getPeer();
        return peer != nullptr ? reinterpret_cast<unsigned long>(peer->getNativeHandle()) : 0;
    }
    bool settled() { return native() != 0 && real_input::settledAt(native(), left, top); }

private:
    MenuKeys menuKeys;
};

// One kind of component with a right-click menu: what it is, where the right click lands, and
// where the keys go afterwards (none: where the click left them).
struct Kind {
    const char* name;
    std::unique_ptr<juce::Component> shown;
    // In the shown component's coordinates.
    juce::Point<int> rightClickAt;
    std::function<void()> giveKeys;
};

class MenuKeysTest : public WatchListFixture {
protected:
    void SetUp() override {
        WatchListFixture::SetUp();
        ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
        know("SH600000", "浦发银行");
        know("SH600004", "白云机场");
    }
    void TearDown() override {
        deliverPostedMessages();
        WatchListFixture::TearDown();
    }

    // A page of one pane laid out as the program lays it out.
    static std::unique_ptr<BaseContent> page(const juce::String& layout) {
        auto built = std::make_unique<BaseContent>();
        built->loadLayout(juce::JSON::parse(layout), "SH600000", {}, 0, {});
        return built;
    }
    // The keys on the pane itself: its content has them.
    static std::function<void()> keysOnThePane(BaseContent& pane) {
        return [&pane] {
            pane.setWantsKeyboardFocus(true);
            pane.grabKeyboardFocus();
        };
    }

    RecordingFeed feed;
    RecordingBlockFeed blocks;
    RecordingComponent main{"MAINCOMPONENT"};
    QueuedXEventsWatch queuedEvents;
};

TEST_F(MenuKeysTest, TheMenuKeyAndShiftF10OpenTheRightClickMenuOfWhatHasTheKeys) {
    fillGroup("__default", {"SH600000", "SH600004"});
    std::vector<Kind> kinds;

    // A quote list: the code menu of the row clicked, then of the selected row.
    {
        auto list = std::make_unique<CQuotationViewBase>("QuoteList", feed);
        list->setTableType(0);
        list->getModel().setRows({row("SH600000", "浦发银行"), row("SH600004", "白云机场")});
        kinds.push_back({"quote list", std::move(list), {200, CTableView::headerHeight + CTableView::rowHeight * 3 / 2}, {}});
    }
    // The recently viewed list: its own code menu, without the group items.
    {
        recent->addRecord(know("SH600004", "白云机场"));
        recent->addRecord(know("SH600000", "浦发银行"));
        auto list = std::make_unique<CRecentBrowseComponent>("RecentBrowseList", feed);
        kinds.push_back({"recently viewed list", std::move(list), {200, CTableView::headerHeight + CTableView::rowHeight / 2}, {}});
    }
    // The watch list's empty group: the menu of the empty space.
    {
        auto watchList = std::make_unique<MyStockComponent>("MyStockList", feed);
        watchList->showGroup("empty");
        kinds.push_back({"watch list, empty space", std::move(watchList), {60, 300}, {}});
    }
    // A block's list that has no members yet: the menu of the empty space.
    {
        auto blockList = std::make_unique<StockListComponent>("ReportList", blocks, feed);
        kinds.push_back({"block list, empty space", std::move(blockList), {200, 300}, {}});
    }
    // The home page's watch-list panel: the row menu.
    {
        auto lite = std::make_unique<CLiteQuotationComponent>("LiteQuotationComponent", feed);
        kinds.push_back({"watch-list panel", std::move(lite), {}, {}});
    }
    // The charts and the chart grid, in a page's pane that has the keys.
    for (const auto& [name, layout, at] : std::vector<std::tuple<const char*, const char*, juce::Point<int>>>{
             {"intraday chart", R"({"CONTENTNAME": "MinuteView", "Archive": {"isLite": false}})", {400, 150}},
             {"K-line chart", R"({"CONTENTNAME": "KChart", "Archive": {"isLite": false}})", {}},
             {"combination", R"({"CONTENTNAME": "CombineComponent_t", "Archive": {"CombineName": ["自选股", "最近浏览"],
                 "CombineContent": [{"ContentName": "MyStockList"}, {"ContentName": "RecentBrowseList"}]}})", {}},
             {"chart grid", R"({"CONTENTNAME": "MultiStockChart_t", "Archive": {"typeMultiStock": 0,
                 "componentCount": 4, "componentName": "KChart", "isLite": true}})", {200, 120}},
         }) {
        auto shown = page(layout);
        auto* pane = shown.get();
        kinds.push_back({name, std::move(shown), at, keysOnThePane(*pane)});
    }

    for (auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        KeysWindow window(*kind.shown);
        ASSERT_TRUE(run_until::runUntil([&] { return window.settled(); }, waitMs));
        deliverPostedMessages();
        if (auto* lite = dynamic_cast<CLiteQuotationComponent*>(kind.shown.get()))
            kind.rightClickAt = lite->getLocalPoint(&lite->getListBox(), lite->getListBox().getRowPosition(1, true).getCentre());
        if (kind.rightClickAt.isOrigin()) {
            // The K-line chart's price pane, the first row of the combination's list.
            if (auto* chart = firstOfType<Qv_KChart>(*kind.shown))
                kind.rightClickAt = kind.shown->getLocalPoint(chart, chart->getPricePane().getBounds().getCentre());
            else if (auto* list = firstOfType<CQuotationViewBase>(*kind.shown)) {
                auto* rows = list->getTable().getTableView()->getTableListBox();
                kind.rightClickAt = kind.shown->getLocalPoint(rows, rows->getRowPosition(0, true).getCentre().withX(200));
            }
            ASSERT_FALSE(kind.rightClickAt.isOrigin());
        }

        const auto at = kind.shown->localPointToGlobal(kind.rightClickAt);
        const auto byMouse = shown_menus::openedBy([&] { real_input::rightClickAt(at.x, at.y); });
        ASSERT_FALSE(byMouse.empty()) << "no menu by the right click";
        const struct {
            const char* name;
            std::function<void()> press;
        } keys[] = {{"the Menu key", [] { real_input::pressKey("Menu"); }},
                    {"Shift+F10", [] { real_input::pressKeyWith("Shift_L", "F10"); }}};
        for (const auto& key : keys) {
            // The program has handled what the server sent since the last menu closed (the window's
            // gain of the keys gives them back to the component that had them).
            ASSERT_TRUE(run_until::runUntil([] { return programHandledTheServersEvents(); }, waitMs));
            if (kind.giveKeys)
                kind.giveKeys();
            EXPECT_EQ(shown_menus::openedBy(key.press), byMouse) << key.name;
        }
    }
}

// The watch list's group tabs take no click's keys, but Tab from the list gives them the keys:
// Left and Right go from tab to tab, the menu keys open the tab's menu (the right click's),
// Shift+Tab gives the keys back to the list and Tab goes on as from any page.
TEST_F(MenuKeysTest, TabFromTheWatchListReachesItsGroupTabsAndTheirMenu) {
    fillGroup("__default", {"SH600000", "SH600004"});
    store->addGroup(utf8("科技"));
    store->addGroup(utf8("消费"));
    // The group bar as the program installs it.
    const auto before = QuoteListParts::installed();
    auto parts = before;
    parts.makeGroupBar = [](TabBarListener* listener) -> std::unique_ptr<WatchListGroupBar> {
        return std::make_unique<CMyStockTabBarComponent>(listener);
    };
    QuoteListParts::install(parts);
    struct Restore {
        QuoteListParts parts;
        ~Restore() { QuoteListParts::install(parts); }
    } restore{before};
    auto shown = page(R"({"CONTENTNAME": "CombineComponent_mystock", "Archive": {"CombineName": ["最近浏览", "自选股"],
        "CombineContent": [{"ContentName": "RecentBrowseList"}, {"ContentName": "MyStockList"}],
        "TabbarWithMenuPos": 2, "TabbarWithFirstBtnSelect": false}})");
    KeysWindow window(*shown);
    // Tab and Shift+Tab that come through go on to the menu strip, as in the main window.
    struct StripTabs : juce::KeyListener {
        int tabs = 0;
        bool keyPressed(const juce::KeyPress& key, juce::Component*) override {
            if (key.getKeyCode() != juce::KeyPress::tabKey)
                return false;
            ++tabs;
            return true;
        }
    } toTheStrip;
    window.addKeyListener(&toTheStrip);
    struct Unlisten {
        juce::Component& window;
        juce::KeyListener& listener;
        ~Unlisten() { window.removeKeyListener(&listener); }
    } unlisten{window, toTheStrip};
    ASSERT_TRUE(run_until::runUntil([&] { return window.settled(); }, waitMs));
    deliverPostedMessages();
    auto* bar = firstOfType<CMyStockTabBarComponent>(*shown);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->getNumGroupTabs(), 2);
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };

    // The right click chooses the second group, as a click does, and opens its menu.
    const auto tab = bar->getGroupTab(1)->getScreenBounds().getCentre();
    const auto byMouse = shown_menus::openedBy([&] { real_input::rightClickAt(tab.x, tab.y); });
    EXPECT_EQ(byMouse, "删除 | 板块改名");
    deliverPostedMessages();
    ASSERT_TRUE(bar->getGroupTab(1)->getToggleState());

    // A click on a row gives the group's list the keys; Tab takes them to the chosen group tab.
    auto* list = firstOfType<CQuotationViewBase>(*shown);
    ASSERT_NE(list, nullptr);
    const auto inTheList = [&] { return focused() != nullptr && (focused() == list || list->isParentOf(focused())); };
    ASSERT_TRUE(run_until::runUntil([] { return programHandledTheServersEvents(); }, waitMs));
    auto* rows = list->getTable().getTableView()->getTableListBox();
    const auto row = rows->localPointToGlobal(rows->getRowPosition(0, true).getCentre().withX(200));
    real_input::clickAt(row.x, row.y);
    ASSERT_TRUE(run_until::runUntil(inTheList, waitMs));
    real_input::pressKey("Tab");
    ASSERT_TRUE(run_until::runUntil([&] { return focused() == bar->getGroupTab(1); }, waitMs)) << "Tab gave the group tab no keys";
    real_input::pressKey("Left");
    ASSERT_TRUE(run_until::runUntil([&] { return focused() == bar->getGroupTab(0); }, waitMs)) << "Left moved no keys";

    EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKey("Menu"); }), byMouse);
    ASSERT_TRUE(run_until::runUntil([] { return programHandledTheServersEvents(); }, waitMs));
    bar->getGroupTab(0)->grabKeyboardFocus();
    EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKeyWith("Shift_L", "F10"); }), byMouse);

    ASSERT_TRUE(run_until::runUntil([] { return programHandledTheServersEvents(); }, waitMs));
    bar->getGroupTab(0)->grabKeyboardFocus();
    real_input::pressKeyWith("Shift_L", "Tab");
    EXPECT_TRUE(run_until::runUntil(inTheList, waitMs)) << "Shift+Tab gave the list no keys";
    EXPECT_EQ(toTheStrip.tabs, 0) << "a Tab went past the list and the group tabs";
    bar->getGroupTab(0)->grabKeyboardFocus();
    real_input::pressKey("Tab");
    EXPECT_TRUE(run_until::runUntil([&] { return toTheStrip.tabs == 1; }, waitMs)) << "Tab on a group tab did not go on";
}

}  // namespace
