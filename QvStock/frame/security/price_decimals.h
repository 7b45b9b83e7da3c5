// How many decimals a security's prices are shown with, decided here for every view: the
// security's own (the code table's Decimal: two for shares, three for B shares and funds), so a
// price reads alike in a quote list, the detail panel, the ticks and both charts. Quantities that
// are not prices (percentages, ratios, amounts, volumes) keep their own forms whatever this says.
// Message thread only.
#pragma once

#include <algorithm>

#include <juce_core/juce_core.h>

#include "QvData2/records.h"

namespace price_decimals {

// The decimals of most securities, used where a security's own are not known.
constexpr int usual = 2;
// The most decimals any price is shown with.
constexpr int most = 6;

// The record's decimals, clamped to 0 ... most.
inline int of(const ObjInfo& record) { return std::clamp(record.getDecimal(), 0, most); }
// The decimals of the code table's record of exactly this code; usual when the tables lack it.
// A code's decimals never change: each found is read from the tables once.
int ofCode(const juce::String& code);
// Forgets the decimals read from the tables (security_lookup's tables were replaced).
void forgetCodes();

}  // namespace price_decimals
