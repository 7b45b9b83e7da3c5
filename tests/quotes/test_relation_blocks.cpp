// The related blocks page: a linkage fills the blocks of the security and asks for the first
// block's members; repeated and unknown codes; sorting the members locally (kept in the
// header's direction across refills) and on the server; a new order of the members waits for
// its quotes and keeps the member the user is on; quotes on the right rows; its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "quote_doubles.h"
#include "quotes/relation/relation_block_component.h"
#include "quotes/table/table_model.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;

class RelationBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        blocks.blocksOfCode["SH600000"] = {block("银行", "B$991001", "股票/zov自定义/行业板块/银行"),
                                           block("上海", "B$993001", "股票/地区板块/上海"),
                                           block("", "B$999999", "股票/无名"),
                                           block("沪股通", "B$992001", "股票/zov自定义/热门概念/沪股通")};
        page.setBounds(0, 0, 1000, 500);
        page.setVisible(true);
    }
    void link(const juce::String& code) {
        page.postMessage(new CallsMessage(component_messages::linkageText("Other", code, {}, 0, {})));
        deliverPostedMessages();
    }
    // The members of the block asked for last, in the server's order: the first list, or a new
    // order of it.
    void answerMembers(const std::vector<ObjInfo>& rows) {
        std::vector<CodeNameItem> items;
        for (const auto& r : rows)
            items.push_back(codeName(r.Code, r.CNName));
        blocks.push(blocks.blockCodes().back().id, 3, items);
        deliverPostedMessages();
    }
    // The quotes of the members asked for last; every one with the rise given (0 otherwise).
    void answerQuotes(const std::map<std::string, double>& rises = {}) {
        std::vector<Dyna> records;
        for (const auto& code : juce::StringArray::fromTokens(quotes.subscriptions().back().what, ",", {})) {
            auto q = quote(code.toStdString(), "m");
            const auto rise = rises.find(code.toStdString());
            q.ZhangFu = rise != rises.end() ? rise->second : 0;
            records.push_back(q);
        }
        page.getMemberModel().onQuoteData(quotes.subscriptions().back().id, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(records.data()),
                                          static_cast<int>(records.size() * sizeof(Dyna)));
        deliverPostedMessages();
    }
    juce::String cell(CTableController& table, int row, int column, int columns) {
        TableCell found;
        table.getTableModel()->getCell(row * columns + column, found);
        return found.text;
    }
    juce::String memberColumn(int column) {
        juce::StringArray texts;
        for (int row = 0; row < page.getMembersTable().getNumRows(); ++row)
            texts.add(cell(page.getMembersTable(), row, column, 8));
        return texts.joinIntoString(" ");
    }

    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    CRelationBlockComponent page{"RelationBlock", blocks, quotes};
    RecordingComponent main{"MAINCOMPONENT"};
};

TEST_F(RelationBlocks, ALinkageListsTheSecuritysBlocksAndTheFirstBlocksMembers) {
    link("SH600000");
    auto& table = page.getBlocksTable();
    ASSERT_EQ(table.getNumRows(), 3) << "the block without a name is left out";
    EXPECT_EQ(cell(table, 0, 0, 5) + cell(table, 0, 1, 5), utf8("1银行"));
    EXPECT_EQ(cell(table, 2, 0, 5) + cell(table, 2, 1, 5), utf8("3沪股通"));
    EXPECT_EQ(table.getSelectedRows()[0], 0);
    ASSERT_EQ(blocks.blockCodes().size(), 1u) << "the members are kept in the server's order";
    EXPECT_EQ(blocks.blockCodes()[0].what, "股票/zov自定义/行业板块/银行");
    EXPECT_EQ(blocks.blockCodes()[0].orderField, "ZhangFu");
    EXPECT_TRUE(blocks.blockCodes()[0].descending);

    // Announced every time, looked up once.
    link("SH600000");
    EXPECT_EQ(blocks.relationQueries.size(), 1u);
    int linkages = 0;
    for (const auto& message : main.received)
        linkages += message["FunctionNo"].toString() == "200" && message["Code"].toString() == "SH600000";
    EXPECT_EQ(linkages, 2);

    // A code no block holds leaves both tables.
    answerMembers({row("SH600000", "浦发银行"), row("SH601398", "工商银行")});
    link("SZ300999");
    EXPECT_EQ(table.getNumRows(), 3);
    EXPECT_EQ(page.getMembersTable().getNumRows(), 2);
}

TEST_F(RelationBlocks, MembersKeepTheHeadersOrderAndDirectionAcrossRefills) {
    link("SH600000");
    answerMembers({row("SH600001", "a"), row("SH600002", "b"), row("SH600003", "c")});
    EXPECT_EQ(memberColumn(0), "1 2 3") << "unsorted at first";
    EXPECT_EQ(page.getMembersTable().getSelectedRows().size(), 0);

    page.sortChanged(page.getMembersTable().getTableView(), 3, false);  // 名称, backwards: local
    EXPECT_EQ(memberColumn(2), "c b a");
    answerMembers({row("SH600001", "a"), row("SH600004", "d"), row("SH600002", "b")});
    answerQuotes();
    EXPECT_EQ(memberColumn(2), "m m m") << "the new order's quotes";
    EXPECT_EQ(memberColumn(1), "600004 600002 600001") << "a refill stands in the direction the arrow shows";

    page.sortChanged(page.getMembersTable().getTableView(), 1, false);  // 序号 backwards counts down
    EXPECT_EQ(memberColumn(0), "3 2 1");

    // 涨幅% sorts on the server: the selected block again, in that order.
    const auto before = blocks.blockCodes().size();
    page.sortChanged(page.getMembersTable().getTableView(), 5, false);
    ASSERT_EQ(blocks.blockCodes().size(), before + 1);
    EXPECT_EQ(blocks.blockCodes().back().what, "股票/zov自定义/行业板块/银行");
    EXPECT_EQ(blocks.blockCodes().back().orderField, "ZhangFu");
    EXPECT_TRUE(blocks.blockCodes().back().descending);
    // 现价 has no sortable field: nothing happens.
    page.sortChanged(page.getMembersTable().getTableView(), 4, true);
    EXPECT_EQ(blocks.blockCodes().size(), before + 1);
}

TEST_F(RelationBlocks, QuotesLandOnTheRowOfTheirBlockOrMember) {
    link("SH600000");
    answerMembers({row("SH600000", "浦发银行"), row("SH601398", "工商银行")});
    EXPECT_EQ(page.getMembersTable().getSelectedRows()[0], 0) << "the linked security is selected";
    auto blockQuote = quote("B$993001", "上海", 10.5, 10.0);
    blockQuote.ZhangFu = 5.0;
    auto& blockModel = page.getBlockModel();
    std::vector<Dyna> blockQuotes{blockQuote, quote("B$000000", "无此板块")};
    blockModel.onQuoteData(1, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(blockQuotes.data()),
                           static_cast<int>(blockQuotes.size() * sizeof(Dyna)));
    auto memberQuote = quote("SH601398", "工商银行", 5.0, 5.5);
    memberQuote.ZhangFu = -9.09;
    std::vector<Dyna> memberQuotes{memberQuote};
    page.getMemberModel().onQuoteData(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(memberQuotes.data()),
                                      static_cast<int>(sizeof(Dyna)));
    deliverPostedMessages();
    EXPECT_EQ(cell(page.getBlocksTable(), 1, 2, 5), "5.00");
    EXPECT_EQ(cell(page.getBlocksTable(), 0, 2, 5), CTableModel::placeholder());
    EXPECT_EQ(cell(page.getMembersTable(), 1, 4, 8), "-9.09");
    EXPECT_EQ(cell(page.getMembersTable(), 1, 0, 8), "2");
}

TEST_F(RelationBlocks, MembersOnScreenAreQuotedAndARefillKeepsTheirQuotes) {
    link("SH600000");
    answerMembers({row("SH600000", "浦发银行"), row("SH601398", "工商银行")});
    const auto asked = [this](const std::string& code) {
        for (const auto& s : quotes.subscriptions())
            if (s.what.find(code) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(asked("SH600000") && asked("SH601398")) << "the members on screen are asked for their quotes";

    auto memberQuote = quote("SH601398", "工商银行", 5.0, 5.5);
    memberQuote.ZhangFu = -9.09;
    page.getMemberModel().onQuoteData(quotes.lastId(), RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&memberQuote),
                                      static_cast<int>(sizeof(Dyna)));
    deliverPostedMessages();
    // The server's order changes: the members on screen stay until the new order's quotes are in.
    answerMembers({row("SH601398", "工商银行"), row("SH600000", "浦发银行"), row("SH600036", "招商银行")});
    EXPECT_EQ(cell(page.getMembersTable(), 1, 4, 8), "-9.09") << "the rows wait for their quotes";
    EXPECT_TRUE(asked("SH600036")) << "a member new on screen is asked for its quote";
    answerQuotes({{"SH601398", -9.5}, {"SH600000", -1.0}, {"SH600036", -2.0}});
    EXPECT_EQ(memberColumn(4), "-9.50 -1.00 -2.00");
    EXPECT_EQ(memberColumn(0), "1 2 3");
}

TEST_F(RelationBlocks, ANewOrderKeepsTheMemberTheUserIsOnWithoutScrolling) {
    // Decision: the members stay in the server's order as quotes move. A new order must not take
    // the user's row away nor move the list under the mouse; a new block starts on the linked
    // security as the first one did.
    page.setBounds(0, 0, 1000, 400);
    link("SH600000");
    std::vector<ObjInfo> members;
    for (int i = 0; i < 60; ++i)
        members.push_back(row("SZ3000" + std::to_string(10 + i), "m"));
    members[5] = row("SH600000", "浦发银行");
    answerMembers(members);
    auto& table = page.getMembersTable();
    ASSERT_EQ(table.getSelectedRows()[0], 5) << "the linked security";

    auto* list = table.getTableView()->getTableListBox();
    list->getViewport()->setViewPosition(0, 20 * CTableView::rowHeight);
    table.selectRow(25, true);  // the user's member: SZ300035
    const int scrolled = list->getViewport()->getViewPositionY();
    std::reverse(members.begin(), members.end());
    answerMembers(members);
    answerQuotes();
    ASSERT_EQ(table.getSelectedRows().size(), 1);
    EXPECT_EQ(table.getSelectedRows()[0], 34) << "the user's member where it now stands";
    EXPECT_EQ(list->getViewport()->getViewPositionY(), scrolled) << "the list stays where the user left it";

    // The linked security's second block: its members select the linked security again.
    page.getBlocksTable().selectRow(1, false);
    answerMembers({row("SZ300001", "x"), row("SH600000", "浦发银行")});
    EXPECT_EQ(table.getSelectedRows()[0], 1);
}

TEST_F(RelationBlocks, EveryMemberRowOnScreenIsAskedForItsQuote) {
    page.setBounds(0, 0, 1000, 900);  // more rows than a default page
    link("SH600000");
    std::vector<ObjInfo> members;
    for (int i = 0; i < 60; ++i)
        members.push_back(row("SZ3000" + std::to_string(10 + i), "m"));
    answerMembers(members);
    page.visibleRowsChanged(page.getMembersTable().getTableView(), 0, 33);
    ASSERT_FALSE(quotes.subscriptions().empty());
    const auto codes = quotes.subscriptions().back().what;
    EXPECT_NE(codes.find("SZ300042"), std::string::npos) << "the 33rd row on screen: " << codes;
}

TEST_F(RelationBlocks, TheLeftPartTakes39HundredthsOfTheWidth) {
    EXPECT_EQ(page.getBlocksTable().getBounds(), juce::Rectangle<int>(0, 26, 390, 474));
    EXPECT_EQ(page.getMembersTable().getBounds(), juce::Rectangle<int>(391, 26, 609, 474));
}

}  // namespace
