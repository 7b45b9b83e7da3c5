// The intraday chart's and the detail views' own look-ups of the data module's code tables go
// through the program's one security look-up: a neighbour the table read gives in place of an
// absent code is not that code, and a step stays within the code's market.
#include <gtest/gtest.h>

#include "../app/test_support/market_code_table.h"

#include "minute/chart/minute_view.h"
#include "minute/data/minute_source.h"
#include "minute/detail/detail_source.h"

namespace {

const struct {
    const char* asked;
    int step;
    const char* found;  // empty: none
} cases[] = {
    {"SH000001", 0, "SH000001"}, {"SZ000001", 0, "SZ000001"}, {"SH600000", 0, "SH600000"},
    {"SZ600000", 0, ""},         {"SH000002", 0, ""},         {"BJ430047", 0, ""},
    {"SH000001", 1, "SH600000"}, {"SZ000002", -1, "SZ000001"}, {"SZ000001", -1, ""},
};

TEST(DataModuleLookUps, DetailSourceStepsWithinTheMarket) {
    const MarketCodeTable table;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " step " + std::to_string(c.step));
        ObjInfo out{};
        const bool found = dataModuleDetailSource().lookUp(out, c.asked, c.step);
        EXPECT_EQ(found, *c.found != '\0');
        EXPECT_STREQ(out.Code, c.found);
    }
}

TEST(DataModuleLookUps, MinuteSourceFindsOnlyTheCodeItself) {
    const MarketCodeTable table;
    for (const auto& c : cases) {
        if (c.step != 0)
            continue;
        SCOPED_TRACE(c.asked);
        ObjInfo out{};
        const bool found = dataModuleSource().lookUp(out, c.asked);
        EXPECT_EQ(found, *c.found != '\0');
        EXPECT_STREQ(out.Code, c.found);
    }
}

TEST(DataModuleLookUps, ChartPageKeysStepWithinTheMarket) {
    const MarketCodeTable table;
    MinuteView view("MinuteView");
    for (const auto& c : cases) {
        if (c.step == 0)
            continue;
        SCOPED_TRACE(std::string(c.asked) + " step " + std::to_string(c.step));
        EXPECT_EQ(view.getServices().stepCode(c.asked, c.step), juce::String(c.found));
    }
}

}  // namespace
