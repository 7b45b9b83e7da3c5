/*
 * Keeps one high and low per contributor id and merges them into a single range. An accepted
 * setRange, or a remove while entries exist, ends in recompute, which measures each entry as a
 * fraction of its own base, takes the widest fractions and converts them into prices of the entry
 * with the empty id. The listener is called from within that same call, after max and min are set.
 * getPercentRange turns the merged prices back into fractions.
 */
#include "minute/axes/calc_max_min_value.h"

#include "minute/price_base.h"

#include <algorithm>

using minute::kMissing;
using minute::kUnsetLow;

CalcMaxMinValue::CalcMaxMinValue() : max(kMissing), min(kMissing), mainBase(kMissing) {}

void CalcMaxMinValue::clear() {
    entries.clear();
    max = kMissing;
    min = kMissing;
    mainBase = kMissing;
}

void CalcMaxMinValue::setRange(const std::string& id, double high, double low, int kind, double base) {
    // A refused range leaves an entry registered earlier under the same id in force; remove or
    // clear takes it out.
    if (high == kMissing || low == kUnsetLow || !minute::isUsableBase(base)) return;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const RangeEntry& e) { return e.id == id; });
    if (entry != entries.end())
        *entry = {id, high, low, base, kind};
    else
        entries.push_back({id, high, low, base, kind});
    recompute();
}

void CalcMaxMinValue::remove(const std::string& id) {
    if (entries.empty()) return;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const RangeEntry& e) { return e.id == id; });
    if (entry != entries.end()) entries.erase(entry);
    recompute();
}

double CalcMaxMinValue::getMainBase() const {
    for (const RangeEntry& entry : entries)
        if (entry.id.empty() && entry.kind == lineKind) return entry.base;
    return kMissing;
}

void CalcMaxMinValue::getPercentRange(double& top, double& bottom) const {
    const double base = getMainBase();
    if (!minute::isUsableBase(base) || max == kMissing) {
        top = kMissing;
        bottom = kUnsetLow;
        return;
    }
    top = (max - base) / base;
    bottom = (min - base) / base;
}

// The widest entries give the range; one measured against the displayed security's previous
// close gives its own price as it stands, so that a line reaching it is placed exactly on the
// pane's edge and not a rounding error beyond it.
void CalcMaxMinValue::recompute() {
    const RangeEntry* highest = nullptr;
    const RangeEntry* lowest = nullptr;
    double maxPercent = 0;
    double minPercent = 0;
    mainBase = kMissing;
    for (const RangeEntry& entry : entries) {
        const double high = (entry.max - entry.base) / entry.base;
        const double low = (entry.min - entry.base) / entry.base;
        if (highest == nullptr || high > maxPercent) {
            highest = &entry;
            maxPercent = high;
        }
        if (lowest == nullptr || low < minPercent) {
            lowest = &entry;
            minPercent = low;
        }
        if (entry.id.empty()) mainBase = entry.base;
    }
    // Without the empty id, max and min keep their former values and the listener is not called;
    // getPercentRange still reports no range because it asks getMainBase.
    if (mainBase == kMissing) return;
    // With a main base of 10, an entry of base 50 and high 52 lies 4 % up; if that is the widest,
    // max becomes 1.04 * 10 = 10.4.
    max = highest->base == mainBase ? highest->max : (1 + maxPercent) * mainBase;
    min = lowest->base == mainBase ? lowest->min : (1 + minPercent) * mainBase;
    if (listener != nullptr) listener->rangeChanged(*this);
}
