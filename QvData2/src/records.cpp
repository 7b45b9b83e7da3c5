/*
 * Sorts an instrument into a kind by its Type and SubType, and returns stored decimals and rise
 * rates unchanged.
 */
#include "QvData2/records.h"

ObjInfo::_eObjType ObjInfo::getType() const {
    switch (Type) {
        case 0: return SubType == 0 ? Index : SubType == -1 ? IndexOther : Unknown;
        case 1: return SubType == 'A' ? AShare : SubType == 'B' ? BShare : Unknown;
        case 9900: return IndexOther;
        default: return Unknown;
    }
}

// Narrower than it sounds: Type 9900, or Type 0 with SubType -1, is IndexOther and gives false.
bool ObjInfo::isIndex() const { return Type == 0 && SubType == 0; }

// A t with any low three bits set must match exactly; otherwise those bits are masked off and
// whole groups compared.
bool ObjInfo::checkType(_eObjType t) const {
    if (t & 0x07) return getType() == t;
    return (getType() & ~0x07) == t;
}

int ObjInfo::getDecimal() const { return Decimal; }

double Dyna::IncreaseSpeed() const { return FenZhongZhangFu5; }
double Dyna::IncreaseSpeed1() const { return FenZhongZhangFu1; }
double Dyna::IncreaseSpeed2() const { return FenZhongZhangFu2; }
double Dyna::IncreaseSpeed3() const { return FenZhongZhangFu3; }
double Dyna::IncreaseSpeed4() const { return FenZhongZhangFu4; }
double Dyna::IncreaseSpeed5() const { return FenZhongZhangFu5; }
