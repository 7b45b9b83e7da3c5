// The A-Z block menu (pages, letters, sizes, readable letters) and the stock list page: paths
// matched with and without blanks, its tabs by component type, the block menus of the segment
// page, the block paths that linkages bring, and a sorted list kept in order by the pushes.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "quote_doubles.h"
#include "quotes/stocklist/menu_with_search_bar.h"
#include "quotes/stocklist/stock_list_component.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "test_support/modal_dialogs.h"
#include "test_support/pictures.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;
using CustomComp::MenuWithSeachBar;

// n blocks named by a letter from the cycle and a number ("A0", "B1" ...).
std::vector<BlockInfo> lettered(int n, const std::string& letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ") {
    std::vector<BlockInfo> records;
    for (int i = 0; i < n; ++i) {
        const auto name = std::string(1, letters[static_cast<size_t>(i) % letters.size()]) + std::to_string(i);
        records.push_back(block(name, "B$" + std::to_string(990000 + i), "股票/板块/" + name));
    }
    return records;
}

juce::var properties(std::initializer_list<std::pair<const char*, juce::var>> values) {
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : values)
        object->setProperty(key, value);
    return juce::var(object);
}

struct ChosenItems : MenuWithSeachBar::Listener {
    void itemChosen(int index, juce::String name, juce::String path) override {
        chosen.add(juce::String(index) + ":" + name + ":" + path);
    }
    juce::StringArray chosen;
};

}  // namespace

TEST(AzMenu, SizesFollowTheItemCount) {
    const struct {
        int count;
        bool fitHeight;
        int width, height;
        bool paged;
        int pages;
    } cases[] = {
        {69, false, 3 * 120 + 3 + 1, 531, false, 1},   // exactly one page
        {70, false, 3 * 120 + 60 + 3 + 1, 531, true, 2},  // a letter strip and page buttons
        {10, true, 120 + 1 + 1, 232, false, 1},        // one short column fitted
        {23, true, 120 + 1 + 1, 531, false, 1},        // a full column keeps the grid height
        {10, false, 120 + 1 + 1, 531, false, 1},
    };
    for (const auto& c : cases) {
        MenuWithSeachBar menu;
        const auto records = lettered(c.count);
        menu.setItems(records.data(), c.count, c.fitHeight);
        EXPECT_EQ(menu.getWidth(), c.width) << c.count;
        EXPECT_EQ(menu.getHeight(), c.height) << c.count;
        EXPECT_EQ(menu.isPaged(), c.paged) << c.count;
        EXPECT_EQ(menu.getPageCount(), c.pages) << c.count;
        EXPECT_EQ(menu.getLetterButton(0).isVisible(), c.paged) << c.count;
        EXPECT_EQ(menu.getNextButton().isVisible(), c.paged) << c.count;
    }
}

TEST(AzMenu, LettersJumpToTheirFirstPageAndHighlightTheirItems) {
    MenuWithSeachBar menu;
    // 99 items: a name without letters (sorted by its last initial, "3"), 68 of "A", then 30 of
    // "B", which begin the second page.
    auto records = lettered(68, "A");
    const auto bs = lettered(30, "B");
    records.insert(records.end(), bs.begin(), bs.end());
    records.push_back(block("123", "B$1", "股票/板块/123"));
    menu.setItems(records.data(), static_cast<int>(records.size()), false);
    ASSERT_EQ(menu.getPageCount(), 2);
    EXPECT_EQ(menu.copyItems().front().key, "3") << "digits only: the last initial";

    menu.getLetterButton(1).triggerClick();  // "B"
    deliverPostedMessages();
    EXPECT_EQ(menu.getLetter(), "B");
    EXPECT_EQ(menu.getPage(), 1);
    EXPECT_TRUE(menu.isHighlighted(0));
    EXPECT_EQ(menu.getItemButton(0).getButtonText().substring(0, 1), "B");

    menu.getLetterButton(25).triggerClick();  // "Z": no items, the page stays
    deliverPostedMessages();
    EXPECT_EQ(menu.getPage(), 1);
    EXPECT_FALSE(menu.isHighlighted(0));

    // ">" on the last page and "<" on the first leave the page.
    menu.getNextButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(menu.getPage(), 1);
    for (int i = 0; i < 2; ++i)
        menu.getPreviousButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(menu.getPage(), 0);

    ChosenItems listener;
    menu.setListener(&listener);
    menu.getItemButton(1).triggerClick();
    deliverPostedMessages();
    ASSERT_EQ(listener.chosen.size(), 1);
    EXPECT_TRUE(listener.chosen[0].startsWith("1:A")) << listener.chosen[0];
    EXPECT_EQ(menu.getItemButton(0).getButtonText(), "123");
}

// Every letter, the chosen one and the blocks it highlights read at 4.5:1 or better against the
// menu in both skins.
TEST(AzMenu, LettersAndHighlightsAreReadableInBothSkins) {
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    for (juce::LookAndFeel* skin : {static_cast<juce::LookAndFeel*>(&black), static_cast<juce::LookAndFeel*>(&white)}) {
        MenuWithSeachBar menu;
        menu.setLookAndFeel(skin);
        const auto records = lettered(80, "ABCD");
        menu.setItems(records.data(), static_cast<int>(records.size()), false);
        menu.getLetterButton(1).triggerClick();  // "B"
        deliverPostedMessages();
        const auto background = menu.findColour(colour_ids::azMenuBackground);
        const auto* name = skin == &black ? "black" : "white";
        for (int k = 0; k < MenuWithSeachBar::letterCount; ++k) {
            auto& letter = menu.getLetterButton(k);
            EXPECT_GE(contrastRatio(letter.findColour(colour_ids::buttonText), background), 4.5)
                << name << " " << letter.getButtonText();
        }
        const int firstB = 20;  // 20 blocks of each letter, "A" first
        ASSERT_TRUE(menu.isHighlighted(firstB));
        EXPECT_GE(contrastRatio(menu.getItemButton(firstB).findColour(colour_ids::buttonText), background), 4.5) << name;
        menu.setLookAndFeel(nullptr);
    }
}

TEST(StockListPaths, AreMatchedWithEveryBlankRemoved) {
    const std::vector<juce::String> candidates{utf8("股票/zov自定义/行业板块orblock=股票/zov自定义/热门概念"),
                                               utf8("股票/zov自定义/行业板块")};
    EXPECT_EQ(StockListComponent::findPathIndex(utf8("股票/zov自定义/行业板块 or block=股票/zov自定义/热门概念"), candidates), 0);
    EXPECT_EQ(StockListComponent::findPathIndex(utf8("股票/zov自定义/行业板块orblock=股票/zov自定义/热门概念"), candidates), 0);
    EXPECT_EQ(StockListComponent::findPathIndex(utf8("股票/zov自定义/行业 板块"), candidates), 1);
    EXPECT_EQ(StockListComponent::findPathIndex(utf8("股票/zov自定义/热门概念"), candidates), -1);
}

class StockList : public ::testing::Test {
protected:
    void make(int componentType, juce::var extra = {}) {
        page = std::make_unique<StockListComponent>("ReportList", blocks, quotes);
        page->setBounds(0, 0, 1000, 700);
        page->setVisible(true);
        auto props = properties({{"SelectorPos", 2}, {"componentType", componentType}});
        if (auto* object = extra.getDynamicObject())
            for (const auto& property : object->getProperties())
                props.getDynamicObject()->setProperty(property.name, property.value);
        page->applyProperties(props);
    }
    juce::StringArray tabTexts() {
        juce::StringArray texts;
        for (int i = 0; i < page->getSelector()->getNumTabs(); ++i)
            texts.add(dynamic_cast<juce::Button*>(page->getSelector()->getTab(i))->getButtonText());
        return texts;
    }

    // Sorts the page by the column from the header, descending; its index, or -1.
    int sortDescendingBy(const juce::String& title) {
        const auto& titles = page->getColumnTitles();
        const auto at = std::find(titles.begin(), titles.end(), title);
        if (at == titles.end())
            return -1;
        const int index = static_cast<int>(at - titles.begin());
        page->sortChanged(page->getTable().getTableView(), index + 1, false);
        return index;
    }
    // The texts of one column, row by row.
    juce::String column(int index) {
        juce::StringArray texts;
        TableCell cell;
        for (int r = 0; r < page->getTable().getNumRows(); ++r)
            if (page->getTable().getTableModel()->getCell(r * static_cast<int>(page->getColumnTitles().size()) + index, cell))
                texts.add(cell.text);
        return texts.joinIntoString(" ");
    }

    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    std::unique_ptr<StockListComponent> page;
    RecordingComponent main{"MAINCOMPONENT"};
};

TEST_F(StockList, EachComponentTypeHasItsTabsAndFirstBlock) {
    const char* const segmentTabs = "沪深A股 上证A股 深证A股 中小板 创业板 上证B股 深证B股 地域 概念 行业";
    const struct {
        int type;
        const char* givenBlock;  // the layout's "defaultBlock"; null: no key
        const char* tabs;
        const char* firstPath;
    } cases[] = {
        {1, nullptr, segmentTabs, "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股"},
        // A page opened without a block: the layout hands an empty one, meaning the default.
        {1, "", segmentTabs, "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股"},
        {1, "股票/市场分类/创业板", segmentTabs, "股票/市场分类/创业板"},
        {3, nullptr, "指数综合 上证指数 深证指数", "市场/沪深市场/沪深指数"},
        {3, "", "指数综合 上证指数 深证指数", "市场/沪深市场/沪深指数"},
    };
    for (const auto& c : cases) {
        const auto asked = quotes.blockRequests().size();
        make(c.type, c.givenBlock != nullptr ? properties({{"defaultBlock", utf8(c.givenBlock)}}) : juce::var());
        EXPECT_EQ(tabTexts().joinIntoString(" "), utf8(c.tabs)) << c.type;
        ASSERT_GT(quotes.blockRequests().size(), asked) << c.type;
        EXPECT_EQ(quotes.blockRequests().back().what, c.firstPath) << c.type;
        EXPECT_EQ(page->getBlockPath(), utf8(c.firstPath)) << c.type;
    }
}

TEST_F(StockList, SegmentTabsSwitchBlocksAndMenuTabsOpenTheBlockMenu) {
    blocks.typedBlocks[1] = lettered(5);
    make(1);
    const auto requests = quotes.blockRequests().size();
    page->tabSelected(page->getSelector(), 0, {});
    EXPECT_EQ(quotes.blockRequests().size(), requests) << "the tab shown asks for nothing";
    page->tabSelected(page->getSelector(), 4, {});
    ASSERT_FALSE(quotes.blockRequests().empty());
    EXPECT_EQ(quotes.blockRequests().back().what, "股票/市场分类/创业板");

    page->tabSelected(page->getSelector(), 8, {});  // 概念: no concept blocks, no menu
    EXPECT_TRUE(page->getBlockMenu() == nullptr || !page->getBlockMenu()->isVisible());
    page->tabSelected(page->getSelector(), 9, {});  // 行业
    auto* menu = page->getBlockMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->getBottom(), page->getSelector()->getY()) << "it opens above the bar";

    page->itemChosen(2, utf8("C2"), utf8("股票/板块/C2"));
    EXPECT_EQ(quotes.blockRequests().back().what, "股票/板块/C2");
    EXPECT_EQ(tabTexts()[9], "C2");
    EXPECT_FALSE(menu->isVisible()) << "a choice closes the menu";
    const auto afterChoice = quotes.blockRequests().size();
    page->itemChosen(2, utf8("C2"), utf8("股票/板块/C2"));
    EXPECT_EQ(quotes.blockRequests().size(), afterChoice) << "the same block again renames only";

    page->tabSelected(page->getSelector(), 1, {});
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(tabTexts()[9], utf8("行业")) << "a segment tab restores the names";
    ASSERT_FALSE(quotes.blockRequests().empty());
    EXPECT_EQ(quotes.blockRequests().back().what, "市场/沪深市场/上证A股");
}

// Escape took the tab bar back to the tab before the menu's, and with it the chosen block.
TEST_F(StockList, EscapeAfterAMenuChoiceKeepsTheChosenBlock) {
    blocks.typedBlocks[1] = lettered(5);
    make(1);
    auto& bar = *page->getSelector();
    const auto clickTab = [&](int index) {
        dynamic_cast<juce::Button*>(bar.getTab(index))->triggerClick();
        deliverPostedMessages();
    };
    clickTab(4);  // 创业板
    clickTab(9);  // 行业
    auto* menu = page->getBlockMenu();
    ASSERT_TRUE(menu != nullptr && menu->isVisible());
    auto* item = findButton(*menu, "C2");
    ASSERT_NE(item, nullptr);
    item->triggerClick();
    deliverPostedMessages();
    ASSERT_EQ(page->getBlockPath(), utf8("股票/板块/C2"));
    EXPECT_FALSE(menu->isVisible());

    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    EXPECT_FALSE(page->keyPressed(escape)) << "left to the program";
    EXPECT_EQ(page->getBlockPath(), utf8("股票/板块/C2"));
    EXPECT_EQ(tabTexts()[9], "C2");

    // Another tab chosen since: Escape goes back through the tabs as before.
    clickTab(1);
    EXPECT_TRUE(page->keyPressed(escape));
    EXPECT_EQ(bar.getSelectedIndex(), 9);
}

TEST_F(StockList, TheBlockMenuOutlivesPushesButNotTheUsersScroll) {
    blocks.typedBlocks[1] = lettered(5);
    make(1);
    const auto openMenu = [this] {
        page->tabSelected(page->getSelector(), 9, {});  // 行业
        return page->getBlockMenu() != nullptr && page->getBlockMenu()->isVisible();
    };
    ASSERT_TRUE(openMenu());
    // Fresh rows of the shown block: the page selects its first row itself, the rows stay put.
    std::vector<ObjInfo> rows{row("SH600000", "a"), row("SH600001", "b")};
    page->getModel().onQuoteData(quotes.blockRequests().back().id, RequestKind::SecurityRows, 0, reinterpret_cast<const char*>(rows.data()),
                                 static_cast<int>(rows.size() * sizeof(ObjInfo)));
    deliverPostedMessages();
    page->visibleRowsChanged(page->getTable().getTableView(), 0, 2);
    EXPECT_TRUE(page->getBlockMenu()->isVisible()) << "a push keeps the menu open";

    page->visibleRowsChanged(page->getTable().getTableView(), 1, 2);
    EXPECT_FALSE(page->getBlockMenu()->isVisible()) << "a scroll closes it";
    ASSERT_TRUE(openMenu());
    page->selectionChanged(1, page->getTable().getTableView());
    EXPECT_FALSE(page->getBlockMenu()->isVisible()) << "the user's selection closes it";
}

TEST_F(StockList, LinkagesBringTheirBlockPathOnce) {
    make(1);
    const auto link = [this](const juce::String& blockPath, const juce::String& source) {
        page->postMessage(new CallsMessage(component_messages::linkageText("Other", "SH600000", blockPath, 0, source)));
        deliverPostedMessages();
    };
    link(utf8("股票/市场分类/中小企业板"), {});
    EXPECT_EQ(page->getSortColumn(), 6) << "an unsorted page sorts by its sixth column";
    ASSERT_FALSE(blocks.blockCodes().empty()) << "sorted on the server, the list is kept in order";
    EXPECT_EQ(blocks.blockCodes().back().what, "股票/市场分类/中小企业板");
    EXPECT_EQ(blocks.blockCodes().back().orderField, "ZhangDie");
    EXPECT_TRUE(blocks.blockCodes().back().descending);
    EXPECT_EQ(page->getSelector()->getSelectedIndex(), 3);

    page->tabSelected(page->getSelector(), 1, {});
    const auto requests = quotes.blockRequests().size() + blocks.blockCodes().size();
    link(utf8("股票/市场分类/中小企业板"), {});
    EXPECT_EQ(quotes.blockRequests().size() + blocks.blockCodes().size(), requests) << "the same linked path is ignored";

    link({}, utf8("股票/板块/来源"));
    EXPECT_EQ(blocks.blockCodes().back().what, "股票/板块/来源") << "the source linkage stands in";
}

// A stand-in for the service: it answers a one-shot block request once and pushes a sorted
// subscription of the block's codes again, both ordered by change rate (descending); then the
// quotes of the codes on screen.
class SortingService {
public:
    SortingService(RecordingFeed& quotes, RecordingBlockFeed& blocks) : quotes(quotes), blocks(blocks) {}

    void serve(const std::map<std::string, double>& rises) {
        pushOrder(rises);
        quoteScreen(rises);
    }

    // The block's rows, or its new order; with deliver false, the page has not yet seen it.
    void pushOrder(const std::map<std::string, double>& rises, bool deliver = true) {
        std::vector<std::string> order;
        for (const auto& [code, rise] : rises)
            order.push_back(code);
        std::stable_sort(order.begin(), order.end(),
                         [&rises](const auto& a, const auto& b) { return rises.at(a) > rises.at(b); });
        for (; answered < quotes.blockRequests().size(); ++answered) {
            std::vector<ObjInfo> rows;
            for (const auto& code : order)
                rows.push_back(row(code, "n" + code));
            if (auto alive = quotes.receiverOf(quotes.blockRequests()[answered].id))
                deliverRecords(*alive, RequestKind::SecurityRows, rows, quotes.blockRequests()[answered].id);
        }
        if (!blocks.blockCodes().empty()) {
            std::vector<CodeNameItem> items;
            for (const auto& code : order)
                items.push_back(codeName(code, "n" + code));
            blocks.push(blocks.blockCodes().back().id, 3, items);
        }
        if (deliver)
            deliverPostedMessages();
    }

    // The quotes of the codes asked for last.
    void quoteScreen(const std::map<std::string, double>& rises) { pushQuotes(quotes.subscriptions().back(), rises); }

    // The quotes of the codes of a subscription (an earlier one pushes until its end is seen).
    void pushQuotes(const RecordingFeed::Request& subscription, const std::map<std::string, double>& rises,
                    bool deliver = true) {
        std::vector<Dyna> moved;
        for (const auto& code : juce::StringArray::fromTokens(subscription.what, ",", {})) {
            auto q = quote(code.toStdString(), "n" + code.toStdString());
            q.ZhangFu = rises.at(code.toStdString());
            moved.push_back(q);
        }
        if (auto alive = quotes.lastReceiver())
            deliverRecords(*alive, RequestKind::DynaQuote, moved, subscription.id);
        if (deliver)
            deliverPostedMessages();
    }

private:
    RecordingFeed& quotes;
    RecordingBlockFeed& blocks;
    size_t answered = 0;
};

// A page sorted by 涨幅% on the service, showing its first order with its quotes.
class SortedStockList : public StockList {
protected:
    void SetUp() override {
        make(1);
        rise = sortDescendingBy(utf8("涨幅%"));
        ASSERT_GE(rise, 0);
        service.serve({{"SH600001", 3.0}, {"SH600002", 2.0}, {"SZ000003", 1.0}, {"SZ000004", 0.5}});
        ASSERT_EQ(column(rise), "3.00 2.00 1.00 0.50");
    }

    int rise = -1;
    SortingService service{quotes, blocks};
};

TEST_F(SortedStockList, StaysInOrderAsPushesMoveItsQuotes) {
    page->getTable().selectRow(1, false);  // the user goes to 600002
    deliverPostedMessages();
    const auto linked = main.received.size();
    service.serve({{"SH600001", 0.1}, {"SH600002", 2.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}});
    EXPECT_EQ(column(rise), "6.00 5.00 2.00 0.10") << "the rows follow the pushed order";
    EXPECT_EQ(column(1), "000003 000004 600002 600001");
    EXPECT_EQ(page->selectedCode(), "SH600002") << "the user's security stays selected where it now stands";
    EXPECT_EQ(main.received.size(), linked) << "and is not linked again";

    // A new block starts on its first row again.
    page->tabSelected(page->getSelector(), 2, {});
    service.serve({{"SZ000003", 6.0}, {"SZ000004", 5.0}});
    EXPECT_EQ(page->selectedCode(), "SZ000003");
}

TEST_F(SortedStockList, ANewOrderWaitsForTheQuotesOfItsRows) {
    // The pushed order carries codes only; the quotes of the rows on screen come a moment later.
    // Until they are in, the rows stay as they were, so that no row shows in its new place with
    // the quote that placed it elsewhere.
    const auto subscriptions = quotes.subscriptions().size();

    const std::map<std::string, double> moved{{"SH600001", 0.1}, {"SH600002", 2.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}};
    service.pushOrder(moved);
    EXPECT_EQ(column(rise), "3.00 2.00 1.00 0.50") << "the new order waits for its quotes";
    ASSERT_EQ(quotes.subscriptions().size(), subscriptions + 1) << "the new order's rows are asked for their quotes";
    EXPECT_EQ(quotes.subscriptions().back().what, "SZ000003,SZ000004,SH600002,SH600001");

    service.quoteScreen(moved);
    EXPECT_EQ(column(rise), "6.00 5.00 2.00 0.10");
    EXPECT_EQ(column(1), "000003 000004 600002 600001");
    EXPECT_EQ(quotes.subscriptions().size(), subscriptions + 1) << "showing them asks for nothing again";

    // Two orders before the quotes: the later one is shown with its quotes.
    service.pushOrder({{"SH600001", 9.0}, {"SH600002", 2.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}});
    const std::map<std::string, double> last{{"SH600001", 9.0}, {"SH600002", 8.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}};
    service.pushOrder(last);
    EXPECT_EQ(column(rise), "6.00 5.00 2.00 0.10");
    service.quoteScreen(last);
    EXPECT_EQ(column(rise), "9.00 8.00 6.00 5.00");
}

TEST_F(SortedStockList, QuotesThatComeWithANewOrderWaitWithIt) {
    // The service sends a new order ahead of the quotes of the same moment, and the subscription
    // of the rows on screen brings those quotes before the new rows are quoted: shown on the old
    // rows, they would put them out of order.
    const auto onScreen = quotes.subscriptions().back();
    const std::map<std::string, double> moved{{"SH600001", 0.1}, {"SH600002", 2.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}};
    service.pushOrder(moved);
    service.pushQuotes(onScreen, moved);
    EXPECT_EQ(column(rise), "3.00 2.00 1.00 0.50") << "the rows keep the values that placed them";
    service.quoteScreen(moved);
    EXPECT_EQ(column(rise), "6.00 5.00 2.00 0.10");

    // A newer order comes before the quotes asked for the held one: they do not show it.
    const std::map<std::string, double> held{{"SH600001", 9.0}, {"SH600002", 2.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}};
    service.pushOrder(held);
    const auto askedForHeld = quotes.subscriptions().back();
    ASSERT_EQ(askedForHeld.what, "SH600001,SZ000003,SZ000004,SH600002");
    const std::map<std::string, double> newer{{"SH600001", 9.0}, {"SH600002", 8.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}};
    service.pushOrder(newer, false);
    service.pushQuotes(askedForHeld, held);
    EXPECT_EQ(column(rise), "6.00 5.00 2.00 0.10") << "the newer order waits for quotes of its own rows";
    ASSERT_EQ(quotes.subscriptions().back().what, "SH600001,SH600002,SZ000003,SZ000004");
    service.quoteScreen(newer);
    EXPECT_EQ(column(rise), "9.00 8.00 6.00 5.00");
}

TEST_F(SortedStockList, QuotesReadAfterANewOrderCameKeepTheRowsInOrder) {
    // A push of the rows on screen is told to the page, and before the page gets to it the
    // service's next moment comes in: a new order, then the quotes that made it. Read then, the
    // cache holds those quotes, which would stand on the rows of the old order.
    const auto onScreen = quotes.subscriptions().back();
    service.pushQuotes(onScreen, {{"SH600001", 3.5}, {"SH600002", 2.0}, {"SZ000003", 1.0}, {"SZ000004", 0.5}}, false);
    const std::map<std::string, double> moved{{"SH600001", 0.1}, {"SH600002", 2.0}, {"SZ000003", 6.0}, {"SZ000004", 5.0}};
    service.pushOrder(moved, false);
    service.pushQuotes(onScreen, moved, false);
    deliverPostedMessages();
    EXPECT_EQ(column(rise), "3.00 2.00 1.00 0.50") << "the rows keep the values that placed them";
    service.quoteScreen(moved);
    EXPECT_EQ(column(rise), "6.00 5.00 2.00 0.10");
    EXPECT_EQ(column(1), "000003 000004 600002 600001");
}

TEST_F(StockList, ASortTheLayoutOrALinkageSetsShowsItsArrow) {
    const auto& header = [this]() -> juce::TableHeaderComponent& { return page->getTable().getTableView()->getHeader(); };
    const auto requests = [this] { return quotes.blockRequests().size() + blocks.blockCodes().size(); };

    make(1);
    EXPECT_EQ(header().getSortColumnId(), 0) << "an unsorted page shows no arrow";

    make(1, properties({{"sort", 5}}));
    const auto asked = requests();
    deliverPostedMessages();
    EXPECT_EQ(header().getSortColumnId(), 5) << "the layout's sort";
    EXPECT_FALSE(header().isSortedForwards());
    EXPECT_EQ(requests(), asked) << "showing the arrow asks for the rows no second time";

    make(1);
    page->postMessage(new CallsMessage(component_messages::linkageText("Other", "SH600000", utf8("股票/市场分类/创业板"), 0, {})));
    deliverPostedMessages();
    deliverPostedMessages();
    EXPECT_EQ(header().getSortColumnId(), page->getSortColumn()) << "the linkage's sort";
    EXPECT_GT(page->getSortColumn(), 0);

    // The user's own sort still reaches the page.
    const auto before = requests();
    header().setSortColumnId(7, false);
    deliverPostedMessages();
    EXPECT_EQ(page->getSortColumn(), 7);
    EXPECT_GT(requests(), before);
}

TEST_F(StockList, CategoryTabsSendTheCategoryAsALinkage) {
    make(2);
    main.received.clear();
    page->tabSelected(page->getSelector(), 2, {});
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 1u);
    EXPECT_EQ(main.received[0]["FunctionNo"].toString(), "200");
    EXPECT_EQ(main.received[0]["Code"].toString(), "");
    EXPECT_EQ(main.received[0]["BlockPath"].toString(), utf8("股票/zov自定义/热门概念"));
}
