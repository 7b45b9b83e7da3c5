// How many decimals a security's prices are shown with, decided here for every view and chart:
// the security's own (the code table's Decimal: two for shares, three for B shares and funds),
// so that a price reads alike in a quote list, the detail panel, the five levels, the ticks and
// both charts. Quantities that are not prices (percentages, ratios, amounts, volumes) keep their
// own forms whatever this says. Header only, on the data module's records alone, so that the K-line
// data models, which stand below the look, use it as every floor does; the frame adds the
// decimals of a code known alone (frame/security/price_decimals.h). Free functions, any thread.
#pragma once

#include <algorithm>

#include "QvData2/records.h"

namespace price_decimals {

// The decimals of most securities, used where a security's own are not known.
constexpr int usual = 2;
// The most decimals any price is shown with.
constexpr int most = 6;

// The record's decimals, clamped to 0 ... most; usual for a record that holds no security (the
// empty record a lookup leaves for a code the code tables lack).
inline int of(const ObjInfo& record) {
    return record.Code[0] == '\0' ? usual : std::clamp(static_cast<int>(record.Decimal), 0, most);
}

}  // namespace price_decimals
