/*
 * Caches decimals by code in a function-local map, which ofCode fills after a successful table
 * lookup and forgetCodes empties.
 */
#include "frame/security/price_decimals.h"

#include <map>

#include "frame/security/security_lookup.h"

namespace price_decimals {
namespace {

std::map<juce::String, int>& decimalsOfCodes() {
    static std::map<juce::String, int> found;
    return found;
}

}  // namespace

int ofCode(const juce::String& code) {
    auto& found = decimalsOfCodes();
    if (const auto known = found.find(code); known != found.end())
        return known->second;
    const auto record = security_lookup::findExact(code);
    // The fallback is not cached, so a code missing now is looked up again next time.
    if (!record.has_value())
        return usual;
    return found[code] = of(*record);
}

void forgetCodes() { decimalsOfCodes().clear(); }

}  // namespace price_decimals
