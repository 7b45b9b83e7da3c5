// The shown numbers: one rule per quantity, a table of cases per rule.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

namespace {

const double dataModuleNoValue = static_cast<double>(std::numeric_limits<std::int64_t>::min());

TEST(ShownAmounts, UnitsDecimalsSignAndMissingValues) {
    const struct {
        double value;
        int decimals;
        bool small;
        const char* expected;
    } cases[] = {
        {123456789, 2, false, "1.23亿"},
        {98765, 2, false, "9.88万"},
        {9999.5, 2, false, "10000"},  // the unit is chosen before rounding
        {1.5e12, 0, false, "1.50万亿"},
        {2e14, 2, false, "200.00万亿"},
        {123.456, 2, false, "123"},
        {123.456, 2, true, "123.46"},
        {1234567, -1, false, "123万"},
        {123456, 0, true, "12万"},
        {2.5e8, 1, false, "2.5亿"},
        {1.5e9, 0, true, "15亿"},
        {3456789012.0, 2, false, "34.57亿"},
        {-25000, 2, false, "-2.50万"},
        {-2345678, 0, false, "-235万"},  // a net outflow keeps its sign
        {-0.0123, 3, true, "-0.012"},
        {-0.2, 0, false, "0"},  // a value that rounds to zero carries no sign
        {-0.0001, 3, true, "0.000"},
        {dataModuleNoValue, 2, false, "--"},
        {-DBL_MAX, 0, true, "--"},
        {std::nan(""), 2, false, "--"},
        {HUGE_VAL, 2, false, "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown::amountText(c.value, c.decimals, c.small), utf8(c.expected)) << c.value;
}

// The views whose rule differs: units from above a threshold, units started below their size,
// no 万亿, decimals without a unit, losses left unscaled.
TEST(ShownAmounts, FormsOfTheViewsWithTheirOwnRule) {
    shown::AmountForm above;
    above.aboveThreshold = true;
    above.wanYi = false;
    above.smallDecimals = 2;
    shown::AmountForm early = above;
    early.aboveThreshold = false;
    early.wanFrom = 1e3;
    early.yiFrom = 1e7;
    early.scalesNegatives = false;
    const struct {
        double value;
        const shown::AmountForm& form;
        const char* expected;
    } cases[] = {
        {10000, above, "10000.00"},        // a unit only above its threshold
        {10000.5, above, "1.00万"},
        {1e8, above, "10000.00万"},
        {2e13, above, "200000.00亿"},      // no 万亿
        {1e7, early, "0.10亿"},            // a unit from a tenth of it
        {1000, early, "0.10万"},
        {999.5, early, "999.50"},
        {-50000, early, "-50000.00"},      // a loss is not scaled
        {-0.001, early, "0.00"},
        {dataModuleNoValue, early, "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown::amountText(c.value, c.form), utf8(c.expected)) << c.value;
    EXPECT_EQ(shown::unitText(1e4), utf8("万"));
    EXPECT_EQ(shown::unitText(1e8), utf8("亿"));
    EXPECT_EQ(shown::unitText(1e12), utf8("万亿"));
    EXPECT_EQ(shown::unitText(1), "");
}

// Volumes come in shares, for stocks and indexes alike, and are shown in whole lots.
TEST(ShownVolumes, SharesInWholeLotsWithTwoDecimalsFromTenThousand) {
    const struct {
        double shares;
        const char* expected;
    } cases[] = {
        {1234567, "1.23万"},     // 12,345 lots
        {3710000, "3.71万"},     // the VOL title's 371万 shares
        {999900, "9999"},        // below 10,000 lots: the integer
        {1000000, "1.00万"},     // exactly 10,000 lots
        {1099, "10"},            // lots are cut, not rounded
        {99, "0"},
        {0, "0"},
        {1.09e10, "1.09亿"},     // an index's day: 109亿 shares are 1.09亿 lots
        {-250000, "-2500"},      // OBV falls below zero
        {dataModuleNoValue, "--"},
        {-DBL_MAX, "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown::volumeText(c.shares), utf8(c.expected)) << c.shares;
    EXPECT_EQ(shown::lotsOf(1234567), 12345);
    EXPECT_EQ(shown::lotsText(12345), utf8("1.23万"));
    EXPECT_EQ(shown::lotsText(9999.9), "9999") << "a fraction of a lot is cut";
}

TEST(ShownPercentages, TwoDecimalsRoundedHalfAwayFromZero) {
    const struct {
        double percent;
        const char* expected;
    } cases[] = {
        {0.14 / 6.17 * 100, "2.27%"},  // 2.269 …: the K-line box once cut it to 2.26%
        {2.265, "2.27%"},
        {2.675, "2.68%"},              // held as 2.67499…, still a tie
        {0.125, "0.13%"},              // an exact tie, which "%.2f" would round to even
        {-0.125, "-0.13%"},
        {-4.7619, "-4.76%"},
        {2.6749, "2.67%"},
        {-0.004, "0.00%"},             // rounds to zero: no sign
        {0, "0.00%"},
        {900, "900.00%"},
        {-DBL_MAX, "--"},
        {std::nan(""), "--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown::percentText(c.percent), utf8(c.expected)) << c.percent;
        const juce::String number = utf8(c.expected).trimCharactersAtEnd("%");
        EXPECT_EQ(shown::percentNumber(c.percent), number) << c.percent;
    }
}

TEST(ShownPricesAndRatios, DecimalsAndNoValue) {
    EXPECT_EQ(shown::priceText(2285.59, 2), "2285.59");
    EXPECT_EQ(shown::priceText(6.31, 3), "6.310");
    EXPECT_EQ(shown::priceText(10.5, 0), "10");
    EXPECT_EQ(shown::priceText(-DBL_MAX, 2), "--");
    const struct {
        double ratio;
        int decimals;
        const char* expected;
    } ratios[] = {
        {35.5, 2, "35.50"},  // a P/E of a share with earnings
        {1234.567, 2, "1234.57"},
        {0, 2, "--"},        // no earnings
        {-12.3, 2, "--"},    // a loss
        {dataModuleNoValue, 2, "--"},
        {std::nan(""), 2, "--"},
    };
    for (const auto& c : ratios)
        EXPECT_EQ(shown::ratioText(c.ratio, c.decimals), utf8(c.expected)) << c.ratio;
}

// A price that cannot be (negative, not finite, far beyond any price) reads as none; 0 stays a
// number, which a record uses for a price not given.
TEST(ShownPricesAndRatios, APriceThatCannotBeReadsAsNoValue) {
    const struct {
        double price;
        const char* text;
    } cases[] = {
        {0.433, "0.433"}, {0, "0.000"}, {99999999, "99999999.000"},
        {-0.001, "--"}, {-1e16, "--"}, {1e8, "--"}, {1e14, "--"}, {std::nan(""), "--"}, {HUGE_VAL, "--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown::priceText(c.price, 3), c.text) << c.price;
        EXPECT_EQ(shown::isPrice(c.price), juce::String(c.text) != "--") << c.price;
    }
}

// A change keeps its sign unless it reads as zero in the decimals; written into a buffer it
// reads the same.
TEST(ShownPricesAndRatios, AChangeReadingAsZeroHasNoSign) {
    const struct {
        double change;
        int decimals;
        const char* text;
    } cases[] = {
        {-0.008, 3, "-0.008"}, {-0.004, 2, "0.00"}, {-0.0004, 3, "0.000"}, {0.006, 2, "0.01"},
        {-2.5, 2, "-2.50"},    {0, 3, "0.000"},     {-0.0, 2, "0.00"},     {-0.4, 0, "0"},
        {-0.6, 0, "-1"},       {-1e-7, 9, "0.000000"}, {-123456789012345.0, 2, "-123456789012345.00"},
        {-DBL_MAX, 2, "--"},   {std::nan(""), 3, "--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown::changeText(c.change, c.decimals), c.text) << c.change << " " << c.decimals;
        if (shown::isNoValue(c.change))
            continue;
        char buffer[32];
        ASSERT_TRUE(shown::writeChangeText(c.change, c.decimals, buffer, buffer + sizeof buffer)) << c.change;
        EXPECT_STREQ(buffer, c.text) << c.change << " " << c.decimals;
    }
    char small[6];
    EXPECT_FALSE(shown::writeChangeText(-12.5, 2, small, small + sizeof small)) << "-12.50 and its end need 7 bytes";
    EXPECT_TRUE(shown::writeChangeText(-0.001, 2, small, small + sizeof small));
    EXPECT_STREQ(small, "0.00");
}

// Values of a damaged reply: not finite, or larger than any quantity shown (2^55, the largest
// packed mantissa, and 1e16 ranges) read as no value in every form, never as "nan", "inf" or a
// number of seventeen digits; the largest real quantities still read as numbers.
TEST(ShownNumbers, ValuesNoViewCanShowReadAsNoValue) {
    const double damaged[] = {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL, std::ldexp(1.0, 55),
                              -36028797018989432.0, 1e16, -1e16, 1e15, DBL_MAX};
    for (const double v : damaged) {
        SCOPED_TRACE(v);
        EXPECT_EQ(shown::fixedText(v, 2), "--");
        EXPECT_EQ(shown::priceText(v, 2), "--");
        EXPECT_EQ(shown::amountText(v, 2, true), "--");
        EXPECT_EQ(shown::volumeText(v), "--");
        EXPECT_EQ(shown::percentText(v), "--");
        EXPECT_EQ(shown::ratioText(v, 2), "--");
        EXPECT_TRUE(shown::isNoValue(v));
    }
    const struct {
        double value;
        const char* fixed;
        const char* amount;
    } shown[] = {
        {9.99e14, "999000000000000.00", "999.00万亿"},  // a thousand 万亿 less a little
        {-2.5e14, "-250000000000000.00", "-250.00万亿"},
        {3456.78, "3456.78", "3456.78"},
        {-0.01, "-0.01", "-0.01"},
    };
    for (const auto& c : shown) {
        EXPECT_EQ(shown::fixedText(c.value, 2), c.fixed) << c.value;
        EXPECT_EQ(shown::amountText(c.value, 2, true), utf8(c.amount)) << c.value;
    }
}

}  // namespace
