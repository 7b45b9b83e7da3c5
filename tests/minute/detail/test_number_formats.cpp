// The number texts of the detail views: scaled amounts, big numbers, financial figures.
#include <gtest/gtest.h>

#include "minute/detail/number_formats.h"
#include "look/text/utf8.h"

using namespace detail_text;

namespace {

TEST(NumberFormats, AmountsScaleWithTheirUnitsAndNeverShowTheSign) {
    struct Case {
        double x;
        int decimals;
        bool keep;
        const char* text;
    };
    // The unit follows the magnitude, and keep matters only below 10,000: 99 reads 99 or 99.00.
    // From there on decimals applies after scaling, so 123,456 / 10,000 = 12.3456 reads 12.35万.
    const Case cases[] = {
        {123456, 2, false, u8"12.35万"},    // "总手" of 12,345,678 shares in hands
        {99, 2, false, "99"},              // below 10,000 without decimals
        {99, 2, true, "99.00"},
        {-9999, 3, true, "9999.000"},
        {10000, 2, false, u8"1.00万"},
        {123456789, 2, false, u8"1.23亿"},
        {123456789, 0, false, u8"1亿"},
        {-2.5e12, 3, false, u8"2.50万亿"},  // 万亿 always with 2
        {noValue, 2, false, "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(formatAmount(c.x, c.decimals, c.keep), utf8(c.text));
    }
}

TEST(NumberFormats, BigNumbersScaleOnlyAboveTheirUnit) {
    // A value equal to its unit stays in the smaller form: 10,000 is not scaled and 100,000,000
    // reads 10000.00万, where formatAmount already gives 1.00万 for 10,000. The sign is dropped here
    // too.
    const std::pair<double, const char*> cases[] = {
        {10000, "10000.00"}, {15000, u8"1.50万"}, {250000000, u8"2.50亿"},
        {100000000, u8"10000.00万"}, {12345, u8"1.23万"}, {-15000, u8"1.50万"}, {0, "0.00"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatBigNumber(value), utf8(text)) << value;
}

TEST(NumberFormats, FinancialFiguresShowNoneForZeroAndScaleOnlyPositives) {
    // Unlike in the two formats above, a negative keeps its sign and its full length: -50000 does
    // not become -5.00万.
    const std::pair<double, const char*> amounts[] = {
        {0, u8"一"}, {12345, u8"1.23万"}, {123456789, u8"1.23亿"}, {-50000, "-50000.00"}, {3.14159, "3.14"},
    };
    for (const auto& [value, text] : amounts)
        EXPECT_EQ(formatFinAmount(value), utf8(text)) << value;
    // The input is already in percent, so it is not multiplied by 100.
    EXPECT_EQ(formatFinPercent(12.5), "12.50%");
    EXPECT_EQ(formatFinPercent(0), utf8(u8"一"));
    EXPECT_EQ(formatFinPercent(-3.456), "-3.46%");
}

TEST(NumberFormats, GeneralNumbersWriteSixSignificantDigits) {
    // 1234567 has seven digits before the point, more than the six allowed, so it takes an
    // exponent; 2.0 loses its trailing zero.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"}, {2.0, "2"}, {0.123456789, "0.123457"}, {1234567.0, "1.23457e+06"}, {0, "0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(generalNumber(value), text) << value;
    EXPECT_EQ(priceText(10.5, 2), "10.50");
    // 10.5 is exact in binary, so this is a true tie, and it gives 10 rather than 11.
    EXPECT_EQ(priceText(10.5, 0), "10");
}

}  // namespace
