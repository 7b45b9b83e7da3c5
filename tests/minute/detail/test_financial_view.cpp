// The financial summary: its 51 rows, the forms of their values, and the hand-over of a reply
// from the data module's thread to the table.
#include <thread>

#include "panel_test_support.h"

#include "minute/detail/financial_view.h"

using namespace detail_test;

namespace {

juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

FinInfo record() {
    FinInfo f{};
    f.ZongGuBen = 293520.8;       // 总股本, in ten-thousands of shares
    f.MeiGuShouYi = 0;            // 每股收益
    f.JingZiChanShouYiLv = 12.5;  // 净资产收益率
    f.ZongZiChan = 123456789;     // 总资产
    f.ZongFuZhai = -50000;        // 总负债
    f.LiuDongZiChan = 12345;      // 流动资产
    f.LiuTongBGu = 1.5;           // 流通B股: 15,000 shares
    return f;
}

TEST(FinancialTexts, RowsInOrderWithTheirValueForms) {
    const auto texts = FinancialView::textsOf(record());
    ASSERT_EQ(texts.size(), 2 * FinancialView::rowCount);
    struct Case {
        int row;  // 1-based, as the table is written
        const char* label;
        const char* value;
    };
    const Case cases[] = {
        {1, u8"总股本", u8"29.35亿"},        {2, u8"每股收益", u8"一"},
        {4, u8"净资产收益率", "12.50%"},     {15, u8"总资产", u8"1.23亿"},
        {16, u8"流动资产", u8"1.23万"},      {21, u8"总负债", "-50000.00"},
        {18, u8"无形资产", "--"},            {24, u8"经营现金流量", "--"},
        {36, u8"上市日期", "--"},            {38, u8"流通A股", u8"一"},
        {39, u8"流通B股", u8"1.50万"},
        {51, u8"优先股或其他", "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(texts[2 * (c.row - 1)], utf8(c.label));
        EXPECT_EQ(texts[2 * (c.row - 1) + 1], utf8(c.value));
    }
    // The rows the record does not carry never show a made-up number.
    for (int row : {18, 24, 25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51})
        EXPECT_EQ(texts[2 * (row - 1) + 1], "--") << row;
}

class FinancialTable : public PanelTest {
protected:
    FinancialTable() {
        view.setSize(300, 400);
        send(view, linkage("SH600000"));
    }
    FinancialView view{"FinancialView", source};
};

// The reply comes on the data module's thread; the table shows it only once the message thread
// has swapped the cells in.
TEST_F(FinancialTable, AReplyIsSwappedInOnTheMessageThread) {
    EXPECT_EQ(view.getNumRows(), 0);
    const auto request = source.last("finance");
    EXPECT_EQ(request.code, "SH600000");
    std::thread module([&] { replyOne(request, RequestKind::Finance, record()); });
    module.join();
    EXPECT_EQ(view.getNumRows(), 0);
    deliverPostedMessages();
    ASSERT_EQ(view.getNumRows(), FinancialView::rowCount);
    const auto& cells = view.getCells();
    EXPECT_EQ(cells[1].text, utf8(u8"29.35亿"));
    EXPECT_EQ(cells[0].justification, juce::Justification::centredLeft);
    EXPECT_EQ(cells[1].justification, juce::Justification::centredRight);
    EXPECT_TRUE(picture(view).isValid());
}

TEST_F(FinancialTable, OtherKindsAndPartialRecordsChangeNothing) {
    const auto request = source.last("finance");
    const FinInfo f = record();
    replyBytes(request, RequestKind::DynaQuote, &f, sizeof(f));
    replyBytes(request, RequestKind::Finance, &f, sizeof(f) - 8);
    replyBytes(request, RequestKind::Finance, nullptr, 0);
    deliverPostedMessages();
    EXPECT_EQ(view.getNumRows(), 0);
}

TEST_F(FinancialTable, ANewCodeCancelsTheRequestAndKeepsTheTableUntilItsReply) {
    const auto first = source.last("finance");
    replyOne(first, RequestKind::Finance, record());
    deliverPostedMessages();
    send(view, linkage("SZ000001"));
    EXPECT_TRUE(source.isCancelled(first.id));
    EXPECT_EQ(source.last("finance").code, "SZ000001");
    EXPECT_EQ(view.getNumRows(), FinancialView::rowCount);
}

TEST_F(FinancialTable, AViewGoneCancelsItsRequest) {
    auto gone = std::make_unique<FinancialView>("FinancialView_2", source);
    gone->setCode("SH600000");
    const auto request = source.last("finance");
    gone.reset();
    EXPECT_TRUE(source.isCancelled(request.id));
    replyOne(request, RequestKind::Finance, record());
    deliverPostedMessages();
}

}  // namespace
