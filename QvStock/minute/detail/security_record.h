// The facts the detail views read from a security's code-table row, with the row's outside values
// made safe: a trading unit of at least 1, and a look-up that never stands another security in
// for a code the code table lacks. (The price decimals: frame/security/price_decimals.h.)
#pragma once

#include <cstdint>
#include <string>

#include <juce_core/juce_core.h>

#include "minute/detail/detail_source.h"

namespace detail_record {

// The code text of a record's 16-byte code field (NUL-terminated or full).
std::string codeOf(const char (&field)[16]);
juce::String codeTextOf(const ObjInfo& info);

// Shares per trading unit; a unit below 1 counts as 1.
std::int64_t unitOf(const ObjInfo& info);

// The code table's row of exactly this code; false (out zeroed) when the table lacks the code,
// even though the data module would give the next code of the market.
bool lookUpExactly(DetailSource& source, ObjInfo& out, const std::string& code);

}  // namespace detail_record
