// The related blocks page: a linkage fills the blocks of the security and asks for the first
// block's members; repeated and unknown codes; sorting the members locally (kept in the
// header's direction across refills) and on the server; quotes on the right rows; its layout.
#include <gtest/gtest.h>

#include "app/components/calls_message.h"
#include "app/components/component_messages.h"
#include "quote_doubles.h"
#include "quotes/relation/relation_block_component.h"
#include "quotes/table/table_model.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"

namespace {

using namespace quote_doubles;

juce::String u(const char* text) { return juce::String::fromUTF8(text); }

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
    void answerMembers(const std::vector<ObjInfo>& rows) {
        page.getMemberModel().onQuoteData(quotes.blockRequests.back().id, 4, 0, reinterpret_cast<const char*>(rows.data()),
                                          static_cast<int>(rows.size() * sizeof(ObjInfo)));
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

}  // namespace

TEST_F(RelationBlocks, ALinkageListsTheSecuritysBlocksAndTheFirstBlocksMembers) {
    link("SH600000");
    auto& table = page.getBlocksTable();
    ASSERT_EQ(table.getNumRows(), 3) << "the block without a name is left out";
    EXPECT_EQ(cell(table, 0, 0, 5) + cell(table, 0, 1, 5), u("1银行"));
    EXPECT_EQ(cell(table, 2, 0, 5) + cell(table, 2, 1, 5), u("3沪股通"));
    EXPECT_EQ(table.getSelectedRows()[0], 0);
    ASSERT_EQ(quotes.blockRequests.size(), 1u);
    EXPECT_EQ(quotes.blockRequests[0].what, "股票/zov自定义/行业板块/银行");
    EXPECT_EQ(quotes.blockRequests[0].orderField, "ZhangFu");
    EXPECT_TRUE(quotes.blockRequests[0].descending);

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
    EXPECT_EQ(memberColumn(2), "d b a") << "a refill stands in the direction the arrow shows";

    page.sortChanged(page.getMembersTable().getTableView(), 1, false);  // 序号 backwards counts down
    EXPECT_EQ(memberColumn(0), "3 2 1");

    // 涨幅% sorts on the server: the selected block again, in that order.
    const auto before = quotes.blockRequests.size();
    page.sortChanged(page.getMembersTable().getTableView(), 5, false);
    ASSERT_EQ(quotes.blockRequests.size(), before + 1);
    EXPECT_EQ(quotes.blockRequests.back().what, "股票/zov自定义/行业板块/银行");
    EXPECT_EQ(quotes.blockRequests.back().orderField, "ZhangFu");
    EXPECT_TRUE(quotes.blockRequests.back().descending);
    // 现价 has no sortable field: nothing happens.
    page.sortChanged(page.getMembersTable().getTableView(), 4, true);
    EXPECT_EQ(quotes.blockRequests.size(), before + 1);
}

TEST_F(RelationBlocks, QuotesLandOnTheRowOfTheirBlockOrMember) {
    link("SH600000");
    answerMembers({row("SH600000", "浦发银行"), row("SH601398", "工商银行")});
    EXPECT_EQ(page.getMembersTable().getSelectedRows()[0], 0) << "the linked security is selected";
    auto blockQuote = quote("B$993001", "上海", 10.5, 10.0);
    blockQuote.ZhangFu = 5.0;
    auto& blockModel = page.getBlockModel();
    std::vector<Dyna> blockQuotes{blockQuote, quote("B$000000", "无此板块")};
    blockModel.onQuoteData(1, 5, 0, reinterpret_cast<const char*>(blockQuotes.data()),
                           static_cast<int>(blockQuotes.size() * sizeof(Dyna)));
    auto memberQuote = quote("SH601398", "工商银行", 5.0, 5.5);
    memberQuote.ZhangFu = -9.09;
    std::vector<Dyna> memberQuotes{memberQuote};
    page.getMemberModel().onQuoteData(2, 5, 0, reinterpret_cast<const char*>(memberQuotes.data()),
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
        for (const auto& s : quotes.subscriptions)
            if (s.what.find(code) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(asked("SH600000") && asked("SH601398")) << "the members on screen are asked for their quotes";

    auto memberQuote = quote("SH601398", "工商银行", 5.0, 5.5);
    memberQuote.ZhangFu = -9.09;
    page.getMemberModel().onQuoteData(quotes.lastId, 5, 0, reinterpret_cast<const char*>(&memberQuote),
                                      static_cast<int>(sizeof(Dyna)));
    deliverPostedMessages();
    // The server's order changes: the block's members come again, the quote stays on its row.
    answerMembers({row("SH601398", "工商银行"), row("SH600000", "浦发银行"), row("SH600036", "招商银行")});
    EXPECT_EQ(cell(page.getMembersTable(), 0, 4, 8), "-9.09");
    EXPECT_EQ(cell(page.getMembersTable(), 0, 0, 8), "1");
    EXPECT_EQ(cell(page.getMembersTable(), 1, 4, 8), CTableModel::placeholder());
    EXPECT_TRUE(asked("SH600036")) << "a member new on screen is asked for its quote";
}

TEST_F(RelationBlocks, EveryMemberRowOnScreenIsAskedForItsQuote) {
    page.setBounds(0, 0, 1000, 900);  // more rows than a default page
    link("SH600000");
    std::vector<ObjInfo> members;
    for (int i = 0; i < 60; ++i)
        members.push_back(row("SZ3000" + std::to_string(10 + i), "m"));
    answerMembers(members);
    page.visibleRowsChanged(page.getMembersTable().getTableView(), 0, 33);
    ASSERT_FALSE(quotes.subscriptions.empty());
    const auto& codes = quotes.subscriptions.back().what;
    EXPECT_NE(codes.find("SZ300042"), std::string::npos) << "the 33rd row on screen: " << codes;
}

TEST_F(RelationBlocks, TheLeftPartTakes39HundredthsOfTheWidth) {
    EXPECT_EQ(page.getBlocksTable().getBounds(), juce::Rectangle<int>(0, 26, 390, 474));
    EXPECT_EQ(page.getMembersTable().getBounds(), juce::Rectangle<int>(391, 26, 609, 474));
}
