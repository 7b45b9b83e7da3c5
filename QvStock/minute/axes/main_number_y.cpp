/*
 * Shows the percent axis' rows as prices. Each percentRangeSignal brings new fractions, which
 * updateRange multiplies by the percent axis' base before rebuilding the ticks; the axis reads no
 * range from the model itself.
 */
#include "minute/axes/main_number_y.h"

#include "minute/axes/main_percent_y.h"
#include "minute/data/min_data.h"

#include "frame/security/price_decimals.h"

#include <cmath>

using minute::kMissing;
using minute::kUnsetLow;

MainNumberY::MainNumberY(int side, MainPercentY& percentAxis) : BasicYCoodinate(side), percentAxis(percentAxis) {
    percentAxis.percentRangeSignal.connect([this](double topPercent, double bottomPercent) {
        onPercentRange(topPercent, bottomPercent);
    });
}

MainNumberY::~MainNumberY() = default;

void MainNumberY::onPercentRange(double topPercent, double bottomPercent) {
    if (topPercent == kMissing || bottomPercent == kUnsetLow || !std::isfinite(topPercent) ||
        !std::isfinite(bottomPercent)) {
        clearTicks();
        return;
    }
    // In this axis rangeMax and rangeMin hold fractions, not prices: with a base of 10, a rangeMax
    // of 0.05 gives a top of 10.5.
    rangeMax = topPercent;
    rangeMin = bottomPercent;
    updateRange();
}

void MainNumberY::updateRange() {
    format = fixedFormat(price_decimals::of(percentAxis.getData().getInfo()));
    intervals = intervalsFor(getHeight());
    const double base = percentAxis.getBase();
    top = (1 + rangeMax) * base;
    bottom = (1 + rangeMin) * base;
    buildTicks();
}

void MainNumberY::buildTicks() {
    if (intervals == 0) return clearTicks();
    const double base = percentAxis.getBase();
    // The middle row is labelled with the base itself; the other rows read their price back from
    // their y, so top and bottom must be set before.
    buildCentredTicks(base, formatValue(base), [this](double y, bool) {
        const double price = valueAt(y);
        return std::make_pair(price, formatValue(price));
    });
}

void MainNumberY::showValueAt(double y) { placeValueLabel(y, formatValue(valueAt(y))); }
