/*
 * Scales the axis of an indicator pane to the indicator's own range. refresh reads range and label
 * format and calls updateRange, which adds the title's headroom and then builds the ticks;
 * buildTicks also chooses the divisor that showValueAt applies to the floating label.
 */
#include "minute/axes/formula_number_y.h"

#include "minute/overlay/min_formula_data.h"

#include "look/skin/colour_ids.h"

#include <cmath>

using minute::kMissing;
using minute::kUnsetLow;

namespace {

// Values above this are shown divided by a power of ten.
constexpr double largestPlainValue = 1000000;

}  // namespace

FormulaNumberY::FormulaNumberY(MinFormulaData& formulaData, int side) : BasicYCoodinate(side), formulaData(formulaData) {}

FormulaNumberY::~FormulaNumberY() = default;

void FormulaNumberY::refresh() {
    unit = 1;
    formulaData.getRange(rangeMax, rangeMin);
    const juce::String name = formulaData.getFormulaName();
    format = name == "VOL" || name == "CJE" ? "%.0lf" : name == "MACD" ? "%.3lf" : "%.2lf";
    updateRange();
}

void FormulaNumberY::updateRange() {
    const int height = getHeight();
    if (rangeMax == kMissing || rangeMin == kUnsetLow || !std::isfinite(rangeMax) || !std::isfinite(rangeMin) ||
        height <= titleRows) {
        clearTicks();
        return;
    }
    intervals = intervalsFor(height);
    bottom = rangeMin;
    // Stretches the top so that rangeMax lands at y 20: with height 120 and a range of 0 to 50,
    // top is 120 / 100 * 50 = 60, and 50 lies at (60 - 50) / 60 * 120 = 20.
    top = static_cast<double>(height) / (height - titleRows) * (rangeMax - rangeMin) + rangeMin;
    buildTicks();
}

void FormulaNumberY::buildTicks() {
    clearTicks();
    if (intervals == 0) return;
    const double height = getHeight();
    const double step = height / intervals;
    if (top > largestPlainValue) {
        // Leaves six digits before the decimal point at the top: for 25,000,000 the logarithm's
        // floor is 7, so the unit is 100 and the top reads 250000.
        unit = std::pow(10.0, std::floor(std::log10(top)) - 5);
        addTick(height - font.getHeight() / 2, unit, minute::numberText("X%.0f", unit), colour_ids::minuteAxisLabel,
                false, false);
    }
    // The rows at both edges of the pane get no tick.
    for (int i = 1; i < intervals; ++i) {
        const double y = height - i * step;
        const double value = valueAt(y) / unit;
        addTick(y, value, formatValue(value), colour_ids::minuteAxisLabel, true, true);
    }
}

void FormulaNumberY::showValueAt(double y) { placeValueLabel(y, formatValue(valueAt(y) / unit)); }
