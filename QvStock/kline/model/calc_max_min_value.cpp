/*
 * Keeps a list of value ranges and one merged range over them. setMainRange opens a pass: it
 * clears the list and supplies the base price onto which relative ranges are mapped, so it has to
 * come before them. setRange then adds or updates the others and widens the merged range through
 * fold. Notices go through JUCE's async updater, which combines several triggers into one
 * callback.
 */
#include "kline/model/calc_max_min_value.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

CCalc_MaxMinValue::CCalc_MaxMinValue() { reset(); }

// JUCE expects that no update is pending when an AsyncUpdater is destroyed.
CCalc_MaxMinValue::~CCalc_MaxMinValue() { cancelPendingUpdate(); }

void CCalc_MaxMinValue::reset() {
    ranges.clear();
    maxValue = minValue = -DBL_MAX;
}

void CCalc_MaxMinValue::setMainRange(double max, double min, double base) {
    // The old values are kept before reset wipes them, and only if the previous pass got as far as
    // a merge; after two main ranges in a row the comparison is still with the last pass that did.
    if (!pending) {
        lastPassMax = maxValue;
        lastPassMin = minValue;
    }
    reset();
    maxValue = max;
    minValue = min;
    pending = true;
    ranges.push_back({"", max, min, base, absoluteValues});
}

int CCalc_MaxMinValue::setRange(const std::string& name, double max, double min, int kind, double base) {
    if (max >= DBL_MAX || min <= -DBL_MAX)
        return 0;
    const double maxBefore = maxValue;
    const double minBefore = minValue;
    const auto existing =
        std::find_if(ranges.begin(), ranges.end(), [&](const NamedRange& r) { return r.name == name; });
    if (existing != ranges.end()) {
        existing->max = max;
        existing->min = min;
        // Merging can only widen the range, so one that has shrunk needs a rebuild from the list.
        recompute();
    } else {
        ranges.push_back({name, max, min, base, kind});
    }
    if (maxValue == -DBL_MAX) {
        // The first range of all stands as it is; nothing to tell yet.
        maxValue = max;
        minValue = min;
        return 0;
    }
    merge(max, min, kind, base);
    // An updated range can change the merged range in the recompute already; a new pass is
    // told when it ends elsewhere than the last one.
    const bool changed = pending ? maxValue != lastPassMax || minValue != lastPassMin
                                 : maxValue != maxBefore || minValue != minBefore;
    // Only the first merge of a pass compares with the previous pass. If that ended at 10 to 5, a
    // new main range of 10 to 5 with an indicator of 9 to 6 gives no notice.
    pending = false;
    if (changed && heldPasses == 0)
        triggerAsyncUpdate();
    return 0;
}

void CCalc_MaxMinValue::removeRange(const std::string& name) {
    if (ranges.empty())
        return;
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [&](const NamedRange& r) { return r.name == name; }),
                 ranges.end());
    recompute();
    triggerAsyncUpdate();
}

void CCalc_MaxMinValue::getRange(double& maxOut, double& minOut) const {
    maxOut = maxValue;
    minOut = minValue;
}

void CCalc_MaxMinValue::handleAsyncUpdate() {
    if (listener != nullptr)
        listener->onRangeChanged(this);
}

double CCalc_MaxMinValue::mainBase() const {
    for (const auto& r : ranges)
        if (r.name.empty() && r.kind == absoluteValues)
            return r.base;
    return -DBL_MAX;
}

bool CCalc_MaxMinValue::fold(double& mergedMax, double& mergedMin, double max, double min, int kind,
                             double base) const {
    if (kind != relativeChange) {
        mergedMax = std::fmax(mergedMax, max);
        mergedMin = std::fmin(mergedMin, min);
        return true;
    }
    // Relative change against a price: neither price may be zero, negative or missing.
    const double main = mainBase();
    if (!(main > 0) || !(base > 0))
        return false;
    // Both sides are compared as change against their own base, then turned back into main prices.
    // With a main base of 100, a merged maximum of 110 and an overlay of base 20 reaching 23, 0.15
    // beats 0.10 and the maximum becomes 115.
    mergedMax = std::fmax((mergedMax - main) / main, (max - base) / base) * main + main;
    mergedMin = std::fmin((mergedMin - main) / main, (min - base) / base) * main + main;
    return true;
}

void CCalc_MaxMinValue::recompute() {
    // Starting with the ends reversed lets the first range set both. If nothing could be folded,
    // both results become -DBL_MAX, the mark for no range.
    double mergedMax = -DBL_MAX;
    double mergedMin = DBL_MAX;
    bool any = false;
    for (const auto& r : ranges)
        any = fold(mergedMax, mergedMin, r.max, r.min, r.kind, r.base) || any;
    maxValue = any ? mergedMax : -DBL_MAX;
    minValue = any ? mergedMin : -DBL_MAX;
}

void CCalc_MaxMinValue::merge(double max, double min, int kind, double base) {
    double mergedMax = maxValue;
    double mergedMin = minValue;
    if (fold(mergedMax, mergedMin, max, min, kind, base)) {
        maxValue = mergedMax;
        minValue = mergedMin;
    }
}
