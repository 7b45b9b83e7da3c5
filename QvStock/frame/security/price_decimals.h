// The price decimals of a security known by its code alone (a quote list's row), by the one rule
// of data_rules/price_decimals.h. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

#include "data_rules/price_decimals.h"

namespace price_decimals {

// The decimals of the code table's record of exactly this code; usual when the tables lack it.
// A code's decimals never change: each found is read from the tables once.
int ofCode(const juce::String& code);
// Forgets the decimals read from the tables (security_lookup's tables were replaced).
void forgetCodes();

}  // namespace price_decimals
