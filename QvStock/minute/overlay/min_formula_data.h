// One built-in minute indicator run over the days a minute model shows: the result lines per
// day, their value range and their values at a minute. A lower pane owns one for its indicator
// (VOL, CJE, MACD); a price-pane formula owns one for AVERAGE, LINGXIAN or DKX. Message thread
// only: it reads the model's shown days, which only the message thread changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "minute/indicators/qv_formula.h"

class Min_Data;

class MinFormulaData {
public:
    // One shown day's results: the lines as they were after the day was computed, and the day's
    // bar times (the i-th value of each line belongs to the i-th time).
    struct DayResult {
        QvFormula::Lines lines;
        std::vector<std::int64_t> times;
    };

    struct LineValue {
        juce::String name;
        int colour;
        double value;
    };

    struct ValuesAtTime {
        std::int64_t time;
        std::vector<LineValue> items;
    };

    // onPricePane: the range is made symmetric about the previous close (about zero for DKX), as
    // the price pane's lines share one scale; a lower pane uses the raw extremes.
    MinFormulaData(Min_Data* data, bool onPricePane);
    virtual ~MinFormulaData();

    // Takes the indicator of that name; false for the current name (nothing changes) and for a
    // name of no indicator (none is held then).
    bool setFormula(const juce::String& name);
    // False for the current name; otherwise setFormula and true, whether or not it exists.
    bool setFormulaIfChanged(const juce::String& name);
    const juce::String& getFormulaName() const { return formulaName; }
    // The held indicator's parameter values, none without an indicator.
    std::vector<std::int32_t> getParams() const;

    // Runs the indicator over every shown day of the model and ranges the results.
    void recompute();
    // -DBL_MAX and DBL_MAX when there is no range.
    void getRange(double& max, double& min) const;
    // The values of the lines at the minute (-1 or later than the newest: the newest minute);
    // a minute between two bars takes the day's last bar.
    ValuesAtTime valuesAt(std::int64_t time) const;

    const std::map<int, DayResult>& getResults() const { return results; }

private:
    void computeRange();

    bool onPricePane;
    double maxValue;
    double minValue;
    juce::String formulaName;
    Min_Data* data;
    std::shared_ptr<QvFormula> formula;
    std::map<int, DayResult> results;
};

// The highest and lowest value of the lines over bars from..to (both included): values of
// exactly 0 and missing values do not count, and a volume-bar line pulls the low down to 0.
// high and low carry on from what they hold.
void scanLineRange(const QvFormula::Lines& lines, std::size_t from, std::size_t to, double& high, double& low);
