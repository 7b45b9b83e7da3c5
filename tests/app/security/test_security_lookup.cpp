// Exact look-ups over a code table that answers as the data module does: with step 0, the first
// code not below the one asked.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "frame/security/security_lookup.h"
#include "test_support/market_code_table.h"

namespace {

class CodeTable : public ::testing::Test {
protected:
    void SetUp() override {
        security_lookup::setCodeTableReader([this](ObjInfo& out, const std::string& code, int step) {
            ++reads;
            auto it = table.lower_bound(code);
            for (int i = 0; i < step && it != table.end(); ++i) ++it;
            if (it == table.end()) return 0;
            std::strncpy(out.Code, it->first.c_str(), sizeof(out.Code) - 1);
            std::strncpy(out.CNName, it->second.c_str(), sizeof(out.CNName) - 1);
            out.Type = it->first == "SH000001" ? 0 : 1;
            return 1;
        });
    }
    void TearDown() override { security_lookup::setCodeTableReader({}); }

    std::map<std::string, std::string> table{{"SH000001", "上证指数"}, {"SH600000", "浦发银行"}, {"SH600004", "白云机场"}};
    int reads = 0;
};

TEST_F(CodeTable, ExactLookUpTreatsANeighbourAsNotFound) {
    const struct {
        const char* asked;
        const char* found;  // null: not found
    } cases[] = {
        {"SH600000", "SH600000"},
        {"SH600001", nullptr},  // the table read gives SH600004
        {"SH600005", nullptr},  // nothing at or after it
        {"sh600000", nullptr},  // another text is another code
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto info = security_lookup::findExact(c.asked);
        if (c.found == nullptr) {
            EXPECT_FALSE(info.has_value()) << c.asked;
            continue;
        }
        ASSERT_TRUE(info.has_value()) << c.asked;
        EXPECT_STREQ(info->Code, c.found);
        EXPECT_STREQ(info->CNName, "浦发银行");
    }
}

TEST_F(CodeTable, FindAtStepZeroIsExactAndStepsStillReachNeighbours) {
    EXPECT_FALSE(security_lookup::find("SH600001").has_value());
    EXPECT_FALSE(security_lookup::isIndex("SH000000")) << "SH000001 stands after it, and is an index";
    EXPECT_TRUE(security_lookup::isIndex("SH000001"));
    const auto next = security_lookup::find("SH600000", 1);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->code, "SH600004");
}

// One number on both markets is two securities; a code on one market only is not found on the
// other; a step stays within the code's market.
TEST(MarketLookUp, ACodeIsFoundOnItsOwnMarketOnly) {
    const MarketCodeTable table;
    const struct {
        const char* asked;
        int step;
        const char* found;  // null: none
        const char* name;
    } cases[] = {
        {"SH000001", 0, "SH000001", "上证指数"},
        {"SZ000001", 0, "SZ000001", "平安银行"},
        {"SH600000", 0, "SH600000", "浦发银行"},
        {"SZ600000", 0, nullptr, nullptr},  // on Shanghai only; Shenzhen's read gives none
        {"SH000002", 0, nullptr, nullptr},  // the read gives SH600000 in its place
        {"SZ000003", 0, nullptr, nullptr},  // the read gives SZ300750 in its place
        {"BJ430047", 0, nullptr, nullptr},  // on no market
        {"", 0, nullptr, nullptr},
        {"SH000001", 1, "SH600000", "浦发银行"},  // not SZ000001, which follows in plain text order
        {"SZ000001", 1, "SZ000002", "万科A"},
        {"SZ000002", -1, "SZ000001", "平安银行"},
        {"SZ000001", -1, nullptr, nullptr},  // first of its market: SH600000 stands before it only in text order
        {"SH600000", 1, nullptr, nullptr},
        {"BJ430047", 1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " step " + std::to_string(c.step));
        const auto record = security_lookup::findRecord(c.asked, c.step);
        const auto entry = security_lookup::find(c.asked, c.step);
        if (c.found == nullptr) {
            EXPECT_FALSE(record.has_value()) << record->Code;
            EXPECT_FALSE(entry.has_value());
            continue;
        }
        ASSERT_TRUE(record.has_value());
        EXPECT_STREQ(record->Code, c.found);
        EXPECT_STREQ(record->CNName, c.name);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->code, c.found);
        EXPECT_EQ(entry->index, std::string(c.found) == "SH000001");
    }
    EXPECT_TRUE(security_lookup::isIndex("SH000001"));
    EXPECT_FALSE(security_lookup::isIndex("SZ000001")) << "the Shenzhen security of the index's number is a stock";
}

}  // namespace
