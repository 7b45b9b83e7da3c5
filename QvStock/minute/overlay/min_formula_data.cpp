/*
 * Runs one named indicator over each shown day and keeps the lines and bar times by date.
 * setFormula only swaps the indicator; recompute must follow before the results and range belong
 * to it. recompute runs the days one after the other through the same formula object, then
 * computeRange merges their extremes and, on the price pane, centres them. valuesAt reads the
 * stored results without computing anything.
 */
#include "minute/overlay/min_formula_data.h"

#include "minute/data/min_data.h"
#include "minute/price_base.h"

#include <algorithm>
#include <cmath>

using minute::kMissing;
using minute::kUnsetLow;

MinFormulaData::MinFormulaData(Min_Data* data, bool onPricePane)
    : onPricePane(onPricePane), maxValue(kMissing), minValue(kUnsetLow), data(data) {}

MinFormulaData::~MinFormulaData() = default;

bool MinFormulaData::setFormula(const juce::String& name) {
    if (name == formulaName) return false;
    // The name is kept even when no indicator is found, so asking again for the same unknown name
    // returns false at the test above.
    formulaName = name;
    formula = createQvFormula(name.toStdString());
    return formula != nullptr;
}

bool MinFormulaData::setFormulaIfChanged(const juce::String& name) {
    if (name == formulaName) return false;
    setFormula(name);
    return true;
}

std::vector<std::int32_t> MinFormulaData::getParams() const {
    return formula ? formula->params : std::vector<std::int32_t>();
}

void MinFormulaData::recompute() {
    // The range and results are reset before the formula test, so without an indicator nothing
    // from an earlier one remains.
    maxValue = kMissing;
    minValue = kUnsetLow;
    results.clear();
    if (!formula) return;
    for (const auto& [date, bars] : data->getShownDays()) {
        formula->bars = BarSpan(bars);
        formula->compute();
        results[date] = {formula->getLines(), formula->getTimes()};
    }
    formula->bars = BarSpan();
    computeRange();
}

void MinFormulaData::computeRange() {
    for (const auto& [date, day] : results) {
        double high = kMissing;
        double low = kUnsetLow;
        // The test for empty times keeps size() - 1 from wrapping round to a huge index.
        if (!day.times.empty()) scanLineRange(day.lines, 0, day.times.size() - 1, high, low);
        if (high == 0 && low == 0) continue;
        maxValue = std::max(maxValue, high);
        minValue = std::min(minValue, low);
    }
    if (maxValue == kMissing || minValue == kUnsetLow || !onPricePane) return;
    // DKX swings about zero, not about a price: extremes of 3 and -5 give the range 5 to -5.
    if (formulaName == "DKX") {
        const double m = std::max(std::fabs(maxValue), std::fabs(minValue));
        maxValue = m;
        minValue = -m;
        return;
    }
    const double close = data->getPrevClose();
    if (!minute::isUsableBase(close)) {
        maxValue = kMissing;
        minValue = kUnsetLow;
        return;
    }
    // The larger distance is used on both sides, which puts the previous close in the middle. With
    // a close of 10 and extremes of 10.5 and 9.8 the spread is 0.5, and the range is 9.5 to 10.5.
    const double spread = std::max(std::fabs(close - maxValue), std::fabs(close - minValue));
    minValue = close - spread;
    maxValue = close + spread;
}

void MinFormulaData::getRange(double& max, double& min) const {
    max = maxValue;
    min = minValue;
}

MinFormulaData::ValuesAtTime MinFormulaData::valuesAt(std::int64_t time) const {
    ValuesAtTime result{time, {}};
    if (results.empty()) return result;
    // The map is ordered by date, so its last entry is the newest day.
    const auto& newestDay = results.rbegin()->second;
    if (!newestDay.times.empty() && (time == -1 || time > newestDay.times.back())) time = newestDay.times.back();
    result.time = time;
    for (const auto& [date, day] : results) {
        // A minute before the first day, or between two days, fits no day and gives no items;
        // result.time still holds it.
        if (day.times.empty() || time < day.times.front() || time > day.times.back()) continue;
        const auto exact = std::find(day.times.begin(), day.times.end(), time);
        const auto i = static_cast<std::size_t>(exact == day.times.end() ? day.times.size() - 1 : exact - day.times.begin());
        for (const auto& line : day.lines) {
            if (line && i < line->values.size())
                result.items.push_back({juce::String(line->name), line->colour, line->values[i]});
        }
        break;
    }
    return result;
}

namespace {

// Values of exactly 0 and missing values do not count.
inline void takeValue(double v, double& high, double& low) {
    if (v == 0 || v == kUnsetLow || v == kMissing) return;
    high = v > high ? v : high;
    low = v < low ? v : low;
}

}  // namespace

void scanLineRange(const QvFormula::Lines& lines, std::size_t from, std::size_t to, double& high, double& low) {
    for (const auto& line : lines) {
        if (!line || line->values.empty()) continue;
        const double* values = line->values.data();
        // to is included, hence the + 1; a line shorter than the day ends the scan at its own last
        // value.
        const std::size_t end = std::min(to + 1, line->values.size());
        // Even and odd values in two lanes, so that one comparison need not wait for the other.
        double evenHigh = high;
        double oddHigh = high;
        double evenLow = low;
        double oddLow = low;
        std::size_t i = from;
        for (; i + 1 < end; i += 2) {
            takeValue(values[i], evenHigh, evenLow);
            takeValue(values[i + 1], oddHigh, oddLow);
        }
        // An odd count leaves one value over: for bars 0 to 4 the pairs are 0-1 and 2-3, and bar 4
        // joins the even lane.
        if (i < end) takeValue(values[i], evenHigh, evenLow);
        high = std::max(evenHigh, oddHigh);
        const double lineLow = std::min(evenLow, oddLow);
        // Volume bars stand on zero, so values of 300 and 500 give a low of 0. That low carries on
        // into the lines after this one.
        low = line->type == QvFormulaLine::volumeBars && lineLow > 0 ? 0 : lineLow;
    }
}
