/*
 * Pins how a record's Type and SubType pair is classified, and where the rise speeds of a quote
 * are stored. Each test zeroes a record, sets only the fields it is about and checks what the
 * accessors return.
 */
#include "QvData2/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ObjInfo objWithType(int type, int subType) {
    ObjInfo o;
    std::memset(&o, 0, sizeof o);
    o.Type = type;
    o.SubType = subType;
    return o;
}

struct TypeCase {
    int type;
    int subType;
    ObjInfo::_eObjType expected;
};

TEST(ObjInfoType, MapsTypeAndSubType) {
    const TypeCase cases[] = {
        {0, 0, ObjInfo::Index},     {0, -1, ObjInfo::IndexOther}, {0, 7, ObjInfo::Unknown},
        {1, 'A', ObjInfo::AShare},  {1, 'B', ObjInfo::BShare},    {1, 'C', ObjInfo::Unknown},
        {9900, 123, ObjInfo::IndexOther}, {14, 0, ObjInfo::Unknown},
    };
    for (const auto& c : cases) {
        const auto o = objWithType(c.type, c.subType);
        EXPECT_EQ(o.getType(), c.expected) << c.type << "/" << c.subType;
        // Narrower than the type family: 0/-1 and 9900/123 are expected as IndexOther, so isIndex
        // must be false for them.
        EXPECT_EQ(o.isIndex(), c.type == 0 && c.subType == 0);
    }
}

TEST(ObjInfoType, CheckTypeMatchesFamilyWhenLowBitsAreClear) {
    const auto aShare = objWithType(1, 'A');
    const auto bShare = objWithType(1, 'B');
    const auto index = objWithType(0, 0);
    const auto otherIndex = objWithType(0, -1);
    const auto block = objWithType(9900, 0);
    // With its low bits clear, 8 matches both share kinds, whereas AShare below rejects a B share.
    const auto family = static_cast<ObjInfo::_eObjType>(8);

    EXPECT_TRUE(aShare.checkType(family));
    EXPECT_TRUE(bShare.checkType(family));
    EXPECT_TRUE(aShare.checkType(ObjInfo::AShare));
    EXPECT_FALSE(bShare.checkType(ObjInfo::AShare));
    for (const auto& o : {index, otherIndex, block}) EXPECT_TRUE(o.checkType(ObjInfo::Index));
    EXPECT_FALSE(aShare.checkType(ObjInfo::Index));
}

TEST(DynaSpeeds, ReadTheirOwnFields) {
    Dyna d;
    std::memset(&d, 0, sizeof d);
    // Five different values, so an accessor reading a neighbour's field fails.
    d.FenZhongZhangFu1 = 0.1;
    d.FenZhongZhangFu2 = 0.2;
    d.FenZhongZhangFu3 = 0.3;
    d.FenZhongZhangFu4 = 0.4;
    d.FenZhongZhangFu5 = 0.5;
    EXPECT_EQ(d.IncreaseSpeed1(), 0.1);
    EXPECT_EQ(d.IncreaseSpeed2(), 0.2);
    EXPECT_EQ(d.IncreaseSpeed3(), 0.3);
    EXPECT_EQ(d.IncreaseSpeed4(), 0.4);
    EXPECT_EQ(d.IncreaseSpeed5(), 0.5);
    EXPECT_EQ(d.IncreaseSpeed(), d.IncreaseSpeed5());
}

// The rise speeds are read by byte offset on the other side of the interface.
TEST(DynaSpeeds, SitAtTheirOffsets) {
    Dyna d;
    std::memset(&d, 0, sizeof d);
    const double one = 1.5;
    // Writes bytes 384 to 391 without naming the field: if a layout change moved it, the accessor
    // would no longer return 1.5.
    std::memcpy(reinterpret_cast<char*>(&d) + 384, &one, sizeof one);
    EXPECT_EQ(d.IncreaseSpeed1(), 1.5);
}

}  // namespace
