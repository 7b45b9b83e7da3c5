// The one decision of how many decimals a security's prices are shown with.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>

#include "frame/security/price_decimals.h"
#include "frame/security/security_lookup.h"

namespace {

ObjInfo recordWith(const char* code, int decimals) {
    ObjInfo record;
    std::memset(&record, 0, sizeof(record));
    std::strncpy(record.Code, code, sizeof(record.Code) - 1);
    record.Decimal = decimals;
    return record;
}

TEST(PriceDecimals, TheRecordsDecimalsClampedToWhatIsShown) {
    const struct {
        int decimals;
        int shown;
    } cases[] = {{2, 2}, {3, 3}, {0, 0}, {-4, 0}, {7, 6}, {INT_MAX, 6}, {INT_MIN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(price_decimals::of(recordWith("SH900901", c.decimals)), c.shown) << c.decimals;
}

// The empty record a lookup leaves for a code the tables lack reads as ofCode reads that code.
TEST(PriceDecimals, ARecordOfNoSecurityTakesTheUsual) {
    EXPECT_EQ(price_decimals::of(recordWith("", 0)), price_decimals::usual);
    EXPECT_EQ(price_decimals::of(ObjInfo{}), price_decimals::usual);
}

class PriceDecimalsOfCodes : public ::testing::Test {
protected:
    void SetUp() override { read(table); }
    void TearDown() override { security_lookup::setCodeTableReader({}); }

    // Answers as the data module does: with step 0 the first code not below the one asked.
    void read(const std::map<std::string, int>& decimals) {
        security_lookup::setCodeTableReader([this, decimals](ObjInfo& out, const std::string& code, int step) {
            ++reads;
            auto it = decimals.lower_bound(code);
            for (int i = 0; i < step && it != decimals.end(); ++i) ++it;
            if (it == decimals.end()) return 0;
            std::strncpy(out.Code, it->first.c_str(), sizeof(out.Code) - 1);
            out.Decimal = it->second;
            return 1;
        });
    }

    std::map<std::string, int> table{{"SH510050", 3}, {"SH600000", 2}, {"SH900901", 3}, {"SZ200011", 2}};
    int reads = 0;
};

TEST_F(PriceDecimalsOfCodes, EachCodeTakesItsOwnAndAnUnknownOneTheUsual) {
    const std::pair<const char*, int> cases[] = {
        {"SH900901", 3},  // a B share quoted in US dollars
        {"SH510050", 3},  // a fund
        {"SH600000", 2},
        {"SZ200011", 2},  // a B share quoted in Hong Kong dollars
        {"SH900902", price_decimals::usual},  // the table read gives a neighbour: not this code
        {"", price_decimals::usual},
    };
    for (const auto& [code, decimals] : cases)
        EXPECT_EQ(price_decimals::ofCode(code), decimals) << code;
}

TEST_F(PriceDecimalsOfCodes, ACodeIsReadOnceUntilTheTablesAreReplaced) {
    EXPECT_EQ(price_decimals::ofCode("SH900901"), 3);
    const int first = reads;
    EXPECT_EQ(price_decimals::ofCode("SH900901"), 3);
    EXPECT_EQ(reads, first) << "a quote list asks for every row it fills";

    read({{"SH900901", 4}});
    EXPECT_EQ(price_decimals::ofCode("SH900901"), 4) << "replaced tables are read again";
}

}  // namespace
