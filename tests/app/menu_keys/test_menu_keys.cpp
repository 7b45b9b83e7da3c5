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

}  // namespace
