// The stock picker: the paths of its tree, the candidates of a block or a watch-list group, the
// newest list winning over a late reply, a reload forgetting the chosen cell, and what OK, the
// search and the grid hand back.
#include <algorithm>

#include <gtest/gtest.h>

#include "quote_fixture.h"
#include "quotes/picker/stock_select.h"
#include "test_support/component_messages.h"

namespace {

using namespace quote_doubles;

ObjInfo member(const std::string& code, const std::string& name, const std::string& typeName) {
    auto record = row(code, name);
    std::strncpy(record.LeiXingMingCheng, typeName.c_str(), sizeof(record.LeiXingMingCheng) - 1);
    return record;
}

class StockPicker : public WatchListFixture {
protected:
    void SetUp() override {
        WatchListFixture::SetUp();
        blocks.typedBlocks[1] = {block("银行", "B$991001", "股票/zov自定义/行业板块/银行"), block(" ", "B$991002", "x")};
        blocks.typedBlocks[3] = {block("上海", "", "股票/地区板块/上海")};
        fillGroup("__default", {"SH600000"});
        fillGroup(utf8("短线"), {"SZ000001", "SZ000002"});
        picker = std::make_unique<CStockSelect>(blocks, quotes);
    }
    void TearDown() override {
        picker.reset();
        WatchListFixture::TearDown();
    }

    // The texts and paths of a category's leaves ("text=path").
    juce::StringArray leavesOf(int category) {
        juce::StringArray leaves;
        const auto node = picker->getRootNode().getChild(category);
        for (int i = 0; i < node.getNumChildren(); ++i)
            leaves.add(node.getChild(i)["text"].toString() + "=" + node.getChild(i)["path"].toString());
        return leaves;
    }
    void answer(int request, const std::vector<ObjInfo>& rows) {
        if (auto receiver = quotes.receiverOf(request))
            deliverRecords(*receiver, RequestKind::SecurityRows, rows, request);
        deliverPostedMessages();
    }
    void clickCell(int row, int column) {
        // The grid takes the cell from the x of the last click when the selected row paints.
        const int width = picker->getListBox().getVisibleRowWidth();
        juce::Image scratch(juce::Image::RGB, width, 25, true);
        juce::Graphics g(scratch);
        auto* contents = dynamic_cast<CStockSelect::SourceItemListboxContents*>(picker->getListBox().getModel());
        contents->setLastClickX(column * width / 4 + 5);
        contents->paintListBoxItem(row, g, width, 25, true);
    }

    RecordingBlockFeed blocks;
    RecordingFeed quotes;
    std::unique_ptr<CStockSelect> picker;
};

TEST_F(StockPicker, TheTreeHoldsSegmentsGroupsAndBlocksWithTheirPaths) {
    auto& root = picker->getRootNode();
    ASSERT_EQ(root.getNumChildren(), 5);
    juce::StringArray categories;
    for (int i = 0; i < 5; ++i)
        categories.add(root.getChild(i)["text"].toString());
    EXPECT_EQ(categories.joinIntoString(" "), utf8("系统板块 自选股 地区板块 行业板块 热点概念板块"));
    EXPECT_EQ(leavesOf(0).joinIntoString(" "),
              utf8("沪深A股=股票/市场分类/全部A股 上证A股=股票/市场分类/上证A股 上证B股=股票/市场分类/上证B股 "
                "深证A股=股票/市场分类/深证A股 深证B股=股票/市场分类/深证B股 创业板=股票/市场分类/创业板 "
                "中小板=股票/市场分类/中小企业板"));
    EXPECT_EQ(leavesOf(1).joinIntoString(" "), utf8("自选股=SelfSelect 短线=SelfSelect"));
    EXPECT_EQ(leavesOf(2).joinIntoString(" "), utf8("上海=股票/地区板块/上海"));
    EXPECT_EQ(leavesOf(3).joinIntoString(" "), utf8("银行=股票/zov自定义/行业板块/银行")) << "a blank name is skipped";
    EXPECT_EQ(leavesOf(4).size(), 0);
}

TEST_F(StockPicker, TheKeysGoToTheCodeBoxFirst) {
    // The dialog frame gives the keys to its content's first field (the focus traverser's
    // default): the code box, so that a code is typed without clicking into the box first.
    picker->setBounds(0, 0, 600, 400);
    const auto traverser = picker->createKeyboardFocusTraverser();
    ASSERT_NE(traverser, nullptr);
    EXPECT_EQ(traverser->getDefaultComponent(picker.get()), &picker->getCodeBox());
    for (const char key : {'6', '0', '0'})
        picker->getCodeBox().keyPressed(juce::KeyPress(key, {}, key));
    EXPECT_EQ(picker->getCodeBox().getText(), "600");
}

// The block tree is one stop of Tab: its viewport was a second one that showed no focus mark.
TEST_F(StockPicker, TheBlockTreeIsOneTabStop) {
    picker->setBounds(0, 0, 600, 400);
    const auto stops = picker->createKeyboardFocusTraverser()->getAllComponents(picker.get());
    auto& tree = picker->getTree();
    const auto inTree = std::count_if(stops.begin(), stops.end(),
                                      [&](juce::Component* c) { return c == &tree || tree.isParentOf(c); });
    EXPECT_EQ(inTree, 1);
}

TEST_F(StockPicker, ABlockListsItsMembersAndOnlyTheNewestLoadCounts) {
    picker->getModel().loadBlock(utf8("股票/市场分类/创业板"));
    picker->getModel().loadBlock(utf8("股票/zov自定义/行业板块/银行"));
    ASSERT_EQ(quotes.blockRequests().size(), 2u);
    EXPECT_EQ(quotes.blockRequests()[1].what, "股票/zov自定义/行业板块/银行");
    EXPECT_EQ(quotes.blockRequests()[1].orderField, "");
    EXPECT_FALSE(quotes.blockRequests()[1].descending);

    answer(3, {member("SH600000", "浦发银行", "银行"), member("SH601398", "工商银行", "银行")});
    answer(1, {member("SZ300001", "特锐德", "")});  // late: the earlier block
    const auto rows = picker->getModel().copyRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].first, utf8("工商银行"));
    EXPECT_EQ(rows[1].second, utf8("SH601398,银行"));

    // Four candidates a row and one more row.
    EXPECT_EQ(picker->getListBox().getModel()->getNumRows(), 1);
    clickCell(0, 1);
    EXPECT_EQ(picker->getSelected(), std::make_pair(juce::String("SH601398"), utf8("银行")));
}

TEST_F(StockPicker, OkAfterAReloadOrOnAnEmptyCellAsksForAChoice) {
    picker->getModel().loadBlock(utf8("股票/zov自定义/行业板块/银行"));
    answer(1, {member("SH600000", "浦发银行", "银行"), member("SH601398", "工商银行", "银行")});
    clickCell(0, 1);
    picker->getModel().loadBlock(utf8("股票/市场分类/创业板"));
    answer(3, {member("SZ300001", "特锐德", ""), member("SZ300002", "神州泰岳", "")});
    picker->confirm(true);
    EXPECT_EQ(picker->getResult(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], utf8("请先选择股票"));

    clickCell(0, 3);  // an empty cell of the last row
    picker->confirm(true);
    EXPECT_EQ(messages.size(), 2);
    clickCell(0, 0);
    picker->confirm(true);
    EXPECT_EQ(picker->getResult(), 1);
}

TEST_F(StockPicker, WatchListCandidatesAndSearchHitsCarryNoTypeName) {
    picker->getModel().loadWatchList(utf8("自选股"));
    deliverPostedMessages();
    auto rows = picker->getModel().copyRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, utf8("N600000"));
    EXPECT_EQ(rows[0].second, utf8("SH600000,"));
    picker->getModel().loadWatchList(utf8("短线"));
    EXPECT_EQ(picker->getModel().copyRows().size(), 2u);
    clickCell(0, 1);

    // A search hit closes at once and wins over the chosen cell.
    picker->codeChosen(entry("SH688001", "华兴源创", 1));
    EXPECT_EQ(picker->getResult(), 1);
    EXPECT_EQ(picker->getSelected(), std::make_pair(juce::String("SH688001"), juce::String()));
    EXPECT_EQ(picker->getSelected().first, "SZ000002") << "the search choice is taken once";
}

TEST_F(StockPicker, ALateReplyReachesNothingOnceThePickerHasClosed) {
    picker->getModel().loadBlock(utf8("股票/zov自定义/行业板块/银行"));
    // The data module holds the receiver while it delivers; the dialog closes meanwhile.
    const auto delivering = quotes.receiverOf(1);
    ASSERT_NE(delivering, nullptr);
    picker.reset();
    deliverRecords(*delivering, RequestKind::SecurityRows, std::vector<ObjInfo>{member("SH600000", "浦发银行", "银行")}, 1);
    // A receiver left attached wrote into the freed model here (AddressSanitizer reports it).
    deliverPostedMessages();
}

}  // namespace
