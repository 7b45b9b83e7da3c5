// The list page base: page size, sorting (skipped first sort, local orders, server order), the
// hop of model notifications onto the message thread, rows that never drift from their
// securities, the code menu and the row actions, and the cells made by column title.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "quote_doubles.h"
#include "quotes/list/quotation_view_base.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/store/my_stock_local_data.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;

class ListPage : public ::testing::Test {
protected:
    void SetUp() override {
        account.record.name = "carol";
        store = MyStockLocalData::getInstance();
        store->useCache(cache);
        store->setAccount(&account);
        store->load();
        panel_dialogs::setMessageShower([this](const juce::String& text, int) {
            messages.add(text);
            return 1;
        });
        security_lookup::setCodeTableReader([](ObjInfo& out, const std::string& code, int) {
            std::strncpy(out.Code, code.c_str(), sizeof(out.Code) - 1);
            std::strcpy(out.CNName, "名");
            out.Decimal = 2;  // a share's price decimals, as the code tables give them
            return 1;
        });
        page.setTableType(0);
        page.setBounds(0, 0, 1200, 300);
        page.setVisible(true);
    }
    void TearDown() override {
        security_lookup::setCodeTableReader({});
        panel_dialogs::setMessageShower({});
        store->setAccount(nullptr);
        store->useCache(WatchListCache::dataModule());
    }

    void showRows(std::vector<ObjInfo> rows) {
        page.getModel().setRows(rows);
        deliverPostedMessages();
    }
    juce::String cellText(int row, int column) {
        TableCell cell;
        page.getTable().getTableModel()->getCell(row * page.getColumnTitles().size() + column, cell);
        return cell.text;
    }
    juce::String shownCodes() {
        juce::StringArray codes;
        for (int row = 0; row < page.getTable().getNumRows(); ++row)
            codes.add(cellText(row, 1));
        return codes.joinIntoString(" ");
    }

    MemoryCache cache;
    FixedAccount account;
    MyStockLocalData* store = nullptr;
    juce::StringArray messages;
    RecordingFeed feed;
    CQuotationViewBase page{"QuoteListUnderTest", feed};
    RecordingComponent main{"MAINCOMPONENT"};
};

TEST_F(ListPage, PageSizeFollowsTheHeight) {
    EXPECT_EQ(page.getModel().getPageSize(), 12);
    CQuotationViewBase withBar("WithBar", feed);
    auto properties = juce::var(new juce::DynamicObject());
    properties.getDynamicObject()->setProperty("SelectorPos", 1);
    withBar.applyProperties(properties);
    withBar.setBounds(0, 0, 600, 300);
    EXPECT_EQ(withBar.getModel().getPageSize(), 11);
}

TEST_F(ListPage, TheFirstForwardSortOnColumnOneIsSkippedThenSerialNumbersReverse) {
    showRows({row("SH600000", "a"), row("SH600001", "b"), row("SH600002", "c")});
    page.sortChanged(nullptr, 1, true);
    EXPECT_EQ(shownCodes(), "600000 600001 600002");
    EXPECT_EQ(page.getSortMode(), CQuotationViewBase::sortNone);

    page.sortChanged(nullptr, 1, false);
    EXPECT_EQ(shownCodes(), "600002 600001 600000");
    EXPECT_EQ(cellText(0, 0), "3") << "the numbers count down with the reversed rows";
    page.sortChanged(nullptr, 1, true);
    EXPECT_EQ(shownCodes(), "600000 600001 600002");
    EXPECT_EQ(cellText(0, 0), "1");

    page.sortChanged(nullptr, 1, false);
    showRows({row("SH600005", "x"), row("SH600006", "y")});  // fresh rows while counting down
    EXPECT_EQ(shownCodes(), "600006 600005");
    EXPECT_EQ(cellText(0, 0), "2");
}

TEST_F(ListPage, ServerSortSubscribesAllRowsOnceThenTheWindow) {
    showRows({row("SH600000", "a"), row("SH600001", "b"), row("SH600002", "c")});
    const struct {
        bool forwards;
        bool descending;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        page.sortChanged(nullptr, 4, c.forwards);  // "最新"
        const auto ordered = feed.subscriptions().back();
        EXPECT_EQ(ordered.orderField, "ZuiXinJia");
        EXPECT_EQ(ordered.descending, c.descending);
        EXPECT_EQ(ordered.what, "SH600000,SH600001,SH600002");
    }
    const int id = feed.subscriptions().back().id;
    deliver(page.getModel(), id, 5, std::vector<Dyna>{quote("SH600002", "c", 12), quote("SH600000", "a", 11), quote("SH600001", "b", 10)});
    deliverPostedMessages();
    EXPECT_EQ(shownCodes(), "600002 600000 600001");
    ASSERT_FALSE(feed.subscriptions().empty());
    EXPECT_EQ(feed.subscriptions().back().orderField, "") << "the window subscription replaces the ordered one";
}

TEST_F(ListPage, QuotesLandOnTheRowOfTheirSecurity) {
    // A record without a name is not shown: the rows after it move up in the table.
    showRows({row("SH600000", "a"), row("SH600001", ""), row("SH600002", "c")});
    EXPECT_EQ(shownCodes(), "600000 600002");
    deliver(page.getModel(), 9, 5, std::vector<Dyna>{quote("SH600002", "c", 10.5, 10.0)});
    deliverPostedMessages();
    EXPECT_EQ(cellText(1, 3), "10.50");
    EXPECT_EQ(cellText(0, 3), CTableModel::placeholder());

    juce::String code;
    ASSERT_TRUE(page.codeAtRow(1, code));
    EXPECT_EQ(code, "SH600002") << "row actions act on the security the row shows";
    EXPECT_FALSE(page.codeAtRow(2, code));
    page.getTable().selectRow(1, false);
    EXPECT_EQ(page.getCode(), "SH600002");

    deliver(page.getModel(), 9, 5, std::vector<Dyna>{quote("SH600009", "z", 1)});
    deliverPostedMessages();
    EXPECT_EQ(shownCodes(), "600000 600002") << "a quote of a code not in the rows changes nothing";
}

TEST_F(ListPage, ARowsChangeThatReachesAHiddenPageIsShownWhenItIsShown) {
    showRows({row("SH600000", "a")});
    page.setVisible(false);
    showRows({row("SH600001", "b"), row("SH600002", "c")});
    EXPECT_EQ(shownCodes(), "600000");
    page.setVisible(true);
    EXPECT_EQ(shownCodes(), "600001 600002");
}

TEST_F(ListPage, SelectionSendsTheLinkageOfItsRowAndReturnOpensIt) {
    showRows({row("SH600000", "a"), row("SH600001", ""), row("SH600002", "c")});
    deliverPostedMessages();
    main.received.clear();
    page.getTable().selectRow(1, false);
    page.returnKeyPressed(nullptr, 1);
    deliverPostedMessages();
    ASSERT_EQ(main.received.size(), 2u);
    EXPECT_EQ(main.received[0]["FunctionNo"].toString(), "200");
    EXPECT_EQ(main.received[0]["Code"].toString(), "SH600002");
    EXPECT_EQ(main.received[1]["Page"].toString(), "min.json");
    EXPECT_EQ(main.received[1]["Code"].toString(), "SH600002");
}

TEST_F(ListPage, CodeMenuOffersTheGroupsToAddToAndRemoveFrom) {
    auto itemsOf = [](const juce::PopupMenu& menu) {
        juce::StringArray texts;
        juce::PopupMenu::MenuItemIterator items(menu);
        while (items.next())
            texts.add(items.getItem().text);
        return texts;
    };
    store->addStock(row("SH600000", "a"), utf8("关注"));
    juce::PopupMenu menu;
    page.buildCodeMenu("SH600000", menu);
    EXPECT_EQ(itemsOf(menu), juce::StringArray(utf8("加入自选\tInsert"), utf8("删除自选\tDelete"), utf8("个股资料\tF10"), utf8("管理自选组合")));

    store->addStock(row("SH600000", "a"), "__default");
    juce::PopupMenu inEvery;
    page.buildCodeMenu("SH600000", inEvery);
    EXPECT_FALSE(itemsOf(inEvery).contains(utf8("加入自选\tInsert")));
    page.handleCodeMenuResult(CQuotationViewBase::menuRemoveFirst, "SH600000");
    EXPECT_FALSE(store->getGroupCodesText("__default").contains("SH600000")) << "200 is the default group, 自选股";
}

TEST_F(ListPage, AddingToAFullGroupIsToldAndInsertNeedsASelection) {
    for (int i = 0; i < 100; ++i)
        store->addStock(row("SZ" + std::to_string(1000000 + i).substr(1), "n"), "__default");
    EXPECT_FALSE(page.addToGroup("SH600000", "__default"));
    EXPECT_EQ(messages, juce::StringArray(utf8("自选股最多可添加100条数据！")));
    store->removeStock("SZ000000", "__default");
    showRows({row("SH600000", "a")});
    page.getTable().getTableListBox()->deselectAllRows();
    page.keyPressed(juce::KeyPress(juce::KeyPress::insertKey));
    EXPECT_FALSE(store->isMyStock("SH600000")) << "no row selected, nothing added";
    page.getTable().selectRow(0, false);
    page.keyPressed(juce::KeyPress(juce::KeyPress::insertKey));
    EXPECT_TRUE(store->isMyStock("SH600000"));
    EXPECT_TRUE(page.openF10OfSelection());
}

TEST_F(ListPage, ANeighbouringCodeOfTheCodeTableIsNeverTakenForTheSecurity) {
    // The code table holds SH600004 only: asked for SH600001 it answers with SH600004.
    security_lookup::setCodeTableReader([](ObjInfo& out, const std::string& code, int) {
        if (code > "SH600004")
            return 0;
        std::strcpy(out.Code, "SH600004");
        std::strcpy(out.CNName, "白云机场");
        return 1;
    });
    store->addStock(row("SH600000", "a"), "__default");
    EXPECT_FALSE(page.addToGroup("SH600001", "__default"));
    EXPECT_FALSE(store->isMyStock("SH600004"));
    EXPECT_TRUE(page.addToGroup("SH600004", "__default"));

    auto block = quote("B$991001", "银行");
    std::strcpy(block.LingZhangGu_Obj, "SH600001");
    juce::String text = "x";
    juce::Colour colour;
    page.makeCell(utf8("领涨股"), block, 1, text, colour, -1);
    EXPECT_EQ(text, "") << "the leader is not in the code table";
    std::strcpy(block.LingZhangGu_Obj, "SH600004");
    page.makeCell(utf8("领涨股"), block, 1, text, colour, -1);
    EXPECT_EQ(text, utf8("白云机场"));
}

TEST_F(ListPage, CellsByColumnTitle) {
    auto lookAndFeel = [this](int id) { return page.findColour(id); };
    auto q = quote("SH600000", "浦发银行", 10.5, 10.0);
    q.ChengJiaoLiang = 1234500;
    q.XianShou = 999900;
    q.ZiJinJingE = -2345678.9;
    q.ZhangTing = 11.0;
    q.DieTing = 9.0;
    q.KaiPanJia = 9.9;
    q.WeiBi = 12.5;
    q.ZongShiZhi = 12345;
    q.ShangZhangJiaShu = 7;
    q.WaiPan = 1057700;  // shares: 外盘 and 内盘 are shown in lots, as 总手
    q.NeiPan = 918000;
    q.ShiYingLv = -4.2;  // a loss: no P/E
    q.ZhangFu = 2.265;
    const struct {
        const char* title;
        const char* text;
        int colourId;  // 0: pink
    } cases[] = {
        {"最新", "10.50", colour_ids::rise},
        {"涨停", "11.00", colour_ids::rise},
        {"跌停", "9.00", colour_ids::fall},
        {"今开", "9.90", colour_ids::fall},
        {"总手", "1.23万", colour_ids::tableHeaderTitle},
        {"现手", "9999", colour_ids::tableHeaderTitle},
        {"外盘", "1.06万", colour_ids::tableHeaderTitle},
        {"内盘", "9180", colour_ids::tableHeaderTitle},
        {"市盈率", "--", colour_ids::tableHeaderTitle},
        {"涨幅%", "2.27", colour_ids::rise},  // rounded half away from zero
        {"资金净额", "-235万", colour_ids::rise},
        {"委比", "12.50%", colour_ids::rise},
        {"总市值", "1.23亿", colour_ids::tableHeaderTitle},
        {"涨家数", "7", colour_ids::tableHeaderTitle},
        {"代码", "600000", colour_ids::quoteCellText},
        {"股票代码", "SH600000", colour_ids::rise},
        {"换手%", "", 0},
    };
    for (const auto& c : cases) {
        juce::String text;
        juce::Colour colour;
        page.makeCell(utf8(c.title), q, 1, text, colour, -1);
        EXPECT_EQ(text, utf8(c.text)) << c.title;
        EXPECT_EQ(colour, c.colourId == 0 ? juce::Colour(0xFFFFC0CBu) : lookAndFeel(c.colourId)) << c.title;
    }
    store->addStock(row("SH600000", "a"), "__default");
    juce::String text;
    juce::Colour colour;
    page.makeCell(utf8("名称"), q, 1, text, colour, -1);
    EXPECT_EQ(colour, lookAndFeel(colour_ids::quoteCellAccent)) << "a watch-list security on a page without batch";
}

}  // namespace
