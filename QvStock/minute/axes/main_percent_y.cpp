#include "minute/axes/main_percent_y.h"

#include "minute/data/min_data.h"
#include "minute/number_text.h"

#include "look/text/shown_numbers.h"

#include <cmath>

using minute::kMissing;
using minute::kUnsetLow;

namespace {

// The smallest price step per tick interval.
constexpr double minimumStep = 0.01;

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
    if ((rangeMax - rangeMin) / intervals < minimumStep) {
        const double width = intervals * minimumStep;
        top = base + width / 2;
        bottom = base - width / 2;
    } else {
        top = rangeMax;
        bottom = rangeMin;
    }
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
        return std::make_pair(percent, percentText(above ? percent : std::fabs(percent)));
    });
    percentRangeSignal.emit(top, bottom);
}

void MainPercentY::showValueAt(double y) { placeValueLabel(y, percentText(valueAt(y) * 100)); }
