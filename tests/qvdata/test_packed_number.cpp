#include "response/packed_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace qvdata {
namespace {

// Inputs are written out in hex: mantissa bits above 16 sit from bit 24 on,
// the control byte in bits 16..23, the low mantissa bits in bits 0..15.
TEST(DecodeValue, DecodesScaleSignAndMantissa) {
    struct Case {
        std::int64_t input;
        double value;
        double divisor;
    };
    const Case cases[] = {
        {135732, 4660, 1},                  // c 0x02, m 4660
        {1053236, -46.6, 100},              // c 0x10, m 4660
        {0, 0, 100},
        {0x0103E240, 123.456, 1000},        // c 0x03, m 123456
        {0x0113E240, -123.456, 1000},       // c 0x13
        {0x000007CF, 19.99, 100},           // c 0x00, m 1999
        {0x000107CF, 199.9, 10},            // c 0x01
        {0x000A07CF, 1999, 1},              // c 0x0A
        {0x002007CF, 19.99, 100},           // sign flag 2 is not a minus
        {0x00F007CF, 19.99, 100},           // nor is 15
        {0x00090001, 1e-9, 1e9},            // c 0x09, m 1
        {0x12345602789A, 78187493530, 1},   // m 0x123456789A spans both parts
    };
    for (const Case& c : cases) {
        double divisor = -1;
        EXPECT_DOUBLE_EQ(decodeValue(c.input, &divisor), c.value) << std::hex << c.input;
        EXPECT_EQ(divisor, c.divisor) << std::hex << c.input;
    }
}

TEST(DecodeValue, ScaleIndexSelectsDivisor) {
    const double divisors[] = {100, 10, 1, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1};
    for (std::int64_t s = 0; s <= 10; ++s) {
        double divisor = 0;
        EXPECT_DOUBLE_EQ(decodeValue((s << 16) | 7, &divisor), 7 / divisors[s]) << s;
        EXPECT_EQ(divisor, divisors[s]) << s;
    }
}

TEST(DecodeValue, NegativeInputAndUnknownScaleAreNotANumber) {
    const std::int64_t inputs[] = {
        -1, std::numeric_limits<std::int64_t>::min(), -135732,
        0x000B07CF, 0x000F07CF, 0x001C07CF,  // scale indexes 11, 15 and 12 with a minus
    };
    for (const std::int64_t input : inputs) {
        double divisor = -1;
        EXPECT_TRUE(std::isnan(decodeValue(input, &divisor))) << input;
        EXPECT_EQ(divisor, -1) << "divisor written for " << input;
    }
    EXPECT_TRUE(std::isnan(decodeValue(-1)));
}

TEST(IntegerFields, CutTowardZeroAndZeroWhenNotRepresentable) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double input;
        std::int64_t as64;
        std::int32_t as32;
    };
    const Case cases[] = {
        {3.9, 3, 3},
        {-3.9, -3, -3},
        {kNaN, 0, 0},
        {kInf, 0, 0},
        {-kInf, 0, 0},
        {2147483647.9, 2147483647, 2147483647},
        {2147483648.0, 2147483648, 0},
        {-2147483648.9, -2147483648LL, std::numeric_limits<std::int32_t>::min()},
        {-2147483649.0, -2147483649LL, 0},
        {20230915093000.0, 20230915093000, 0},
        {9223372036854775808.0, 0, 0},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min(), 0},
        {1e300, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toInt64(c.input), c.as64) << c.input;
        EXPECT_EQ(toInt32(c.input), c.as32) << c.input;
    }
}

}  // namespace
}  // namespace qvdata
