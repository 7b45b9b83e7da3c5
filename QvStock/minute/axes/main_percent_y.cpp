/*
 * Feeds the displayed security's range into the common range and draws the merged result in
 * percent. refresh leads through updateRange to range.setRange, whose listener call comes back as
 * rangeChanged and builds the ticks. A change by another contributor enters at rangeChanged too,
 * without updateRange. percentRangeSignal is emitted at the end of buildTicks, ahead of
 * rangeChangedSignal.
 */
#include "minute/axes/main_percent_y.h"

#include "minute/data/min_data.h"
#include "minute/number_text.h"

#include "frame/security/price_decimals.h"
#include "look/text/shown_numbers.h"

#include <algorithm>
#include <cmath>

using minute::kMissing;
using minute::kUnsetLow;

namespace {

// The smallest price step per tick interval: one unit of the price's last decimal and 0.01 % of
// the previous close, so that neither the price axis nor the percent axis repeats a label.
double minimumStep(int decimals, double base) { return std::max(std::pow(10.0, -decimals), base * 1e-4); }

juce::String percentText(double percent) { return shown::percentText(percent); }

}  // namespace

MainPercentY::MainPercentY(Min_Data& data, int side) : BasicYCoodinate(side), base(kMissing), data(data) {
    range.setListener(this);
}

MainPercentY::~MainPercentY() = default;

void MainPercentY::refresh() {
    base = data.getPrevClose();
    data.getMaxMin(rangeMax, rangeMin);
    updateRange();
}

void MainPercentY::clearAxis() {
    clearTicks();
    percentRangeSignal.emit(kMissing, kUnsetLow);
}

void MainPercentY::updateRange() {
    if (!minute::isUsableBase(base) || rangeMax == kMissing || rangeMin == kUnsetLow || !std::isfinite(rangeMax) ||
        !std::isfinite(rangeMin))
        return clearAxis();
    intervals = intervalsFor(getHeight());
    if (intervals == 0) return clearAxis();
    const double step = minimumStep(price_decimals::of(data.getInfo()), base);
    // With base 10, two decimals and 8 intervals the step is 0.01. A range of 9.98 to 10.02 gives
    // only 0.005 per interval, so it is widened to 0.08 about the base: 9.96 to 10.04.
    if ((rangeMax - rangeMin) / intervals < step) {
        const double width = intervals * step;
        top = base + width / 2;
        bottom = base - width / 2;
    } else {
        top = rangeMax;
        bottom = rangeMin;
    }
    // Up to here top and bottom are prices; this call runs buildTicks through the listener, which
    // replaces them with fractions of the merged range.
    range.setRange("", top, bottom, CalcMaxMinValue::lineKind, base);
}

void MainPercentY::rangeChanged(CalcMaxMinValue&) {
    buildTicks();
    rangeChangedSignal.emit();
}

void MainPercentY::buildTicks() {
    range.getPercentRange(top, bottom);
    if (intervals == 0 || top == kMissing || !std::isfinite(top) || !std::isfinite(bottom)) {
        clearTicks();
        return percentRangeSignal.emit(kMissing, kUnsetLow);
    }
    buildCentredTicks(0, "0.00%", [this](double y, bool above) {
        const double percent = valueAt(y) * 100;
        // Rows below the middle drop the minus sign, so -1.25 reads as 1.25 with the falling
        // colour telling the direction; the tick's value keeps its sign.
        return std::make_pair(percent, percentText(above ? percent : std::fabs(percent)));
    });
    percentRangeSignal.emit(top, bottom);
}

void MainPercentY::showValueAt(double y) { placeValueLabel(y, percentText(valueAt(y) * 100)); }
