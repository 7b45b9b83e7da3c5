// The base of the chart's data models: its initial state, the count, clearing, and looking a
// security up by its exact code.
#include <gtest/gtest.h>

#include "kline/model/graph_basic_data.h"
#include "support/kline_test_support.h"

namespace {

std::shared_ptr<kline_test::FakeKLineService> codeTable(std::vector<std::string> codes) {
    auto service = std::make_shared<kline_test::FakeKLineService>();
    service->codeTable = std::move(codes);
    return service;
}

class PlainModel : public CGraphBasicData {
public:
    using CGraphBasicData::CGraphBasicData;
    using CGraphBasicData::setWindow;
};

TEST(GraphBasicData, StartsWithNothingVisibleAndNoRange) {
    const PlainModel model(nullptr);
    EXPECT_EQ(model.getSize(), 0);
    EXPECT_EQ(model.getVisibleCount(), 0);
    double max = 0, min = 0;
    model.getRange(max, min);
    EXPECT_EQ(max, -DBL_MAX);
    EXPECT_EQ(min, -DBL_MAX);
    for (const int index : {-1, 0, 5})
        for (const char* field : {"ShiJian", "ShouPanJia", "anything"})
            EXPECT_EQ(model.getValue(index, field), -DBL_MAX);
    EXPECT_EQ(model.getViewInfo().wantedBars, 0);
    EXPECT_EQ(model.getViewInfo().changed, 1);
    EXPECT_EQ(model.getPeriod(), kline::kDayPeriod);
}

TEST(GraphBasicData, CountSetsTheWantedBarsAndClearForgetsTheWindow) {
    PlainModel model(nullptr);
    model.setCount(100);
    EXPECT_EQ(model.getViewInfo().wantedBars, 160);
    model.setWindow(20, 119);
    EXPECT_EQ(model.getVisibleCount(), 100);
    model.clear();
    EXPECT_EQ(model.getBeginIndex(), 0);
    EXPECT_EQ(model.getEndIndex(), -1);
    EXPECT_EQ(model.getSize(), 0);
    EXPECT_EQ(model.getCount(), 100);
    EXPECT_EQ(model.getViewInfo().changed, 1);
}

// The price decimals follow the rule of every view: the table's, at most 6, and the usual 2 for a
// code the table lacks (the intraday chart and the lists show that code with 2).
TEST(GraphBasicData, LooksASecurityUpByItsExactCode) {
    const auto service = codeTable({"SH600000", "SH600004", "SH900901", "SZ000001"});
    PlainModel model(service);
    struct Case {
        const char* code;
        int tableDecimals;
        const char* recordCode;
        int decimals;
    };
    const Case cases[] = {
        {"SH600000", 2, "SH600000", 2},
        {"SH900901", 3, "SH900901", 3},  // a B share
        {"SH600004", 9, "SH600004", 6},  // more than any price is shown with
        // The code table answers with the next code, which is another security.
        {"SH600001", 3, "", 2},
        // Beyond the last code of its market.
        {"SH699999", 0, "", 2},
        {"SZ000001", 2, "SZ000001", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        service->decimals = c.tableDecimals;
        model.setCode(c.code);
        EXPECT_EQ(model.getCode(), c.code);
        EXPECT_STREQ(model.getSecurity().Code, c.recordCode);
        EXPECT_EQ(model.getDecimals(), c.decimals);
    }
}

TEST(GraphBasicData, IgnoresAnEmptyCodeAndAPeriodOutsideTheTable) {
    PlainModel model(codeTable({"SH600000"}));
    model.setCode("SH600000");
    model.setCode("");
    EXPECT_EQ(model.getCode(), "SH600000");
    EXPECT_STREQ(model.getSecurity().Code, "SH600000");
    for (const int period : {-1, 9, 65536 + 3}) {
        model.setPeriod(period);
        EXPECT_EQ(model.getPeriod(), kline::kDayPeriod) << period;
    }
    model.setPeriod(1);
    EXPECT_EQ(model.getPeriod(), 1);
}

}  // namespace
