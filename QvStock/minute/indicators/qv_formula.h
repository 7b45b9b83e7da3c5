// The built-in indicators of the intraday chart: eleven small classes that compute their lines
// straight from the minute bars of one trading day (not through the formula engine), made by
// name with createQvFormula. A caller hands an indicator one day's bars, calls compute() and
// reads the lines and the bar times; every compute() starts afresh, and lines handed out
// earlier stay valid for whoever still holds them. Message thread only; no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QvData2/records.h"

// A drawing position of one value of a line, in the coordinates of the view that draws it.
struct LinePoint {
    double x = 0;
    double y = 0;
};

// One result line of an indicator.
struct QvFormulaLine {
    // Line types.
    static constexpr std::int32_t curve = 0;        // a curve through the values
    static constexpr std::int32_t sticks = 1;       // vertical sticks about zero, rising or falling colour
    static constexpr std::int32_t volumeBars = 2;   // bars from the pane's bottom, coloured by `prices`
    // The colour of a line that has none of its own: the drawing pane chooses.
    static constexpr std::int32_t noColour = -1;

    std::string name;
    std::int32_t type = curve;
    std::int32_t colour = noColour;  // ARGB
    std::vector<double> values;      // one per bar; kMissing where there is none
    std::vector<double> prices;      // bar prices, for volume bars only
    std::vector<LinePoint> points;   // written by the view that draws the line, never by the indicator
};

// The minute bars of one day, held by the caller while compute() runs.
class BarSpan {
public:
    BarSpan() = default;
    BarSpan(const _KLINEDATA* first, std::size_t count) : first_(first), count_(count) {}
    BarSpan(const std::vector<_KLINEDATA>& bars) : first_(bars.data()), count_(bars.size()) {}  // NOLINT

    const _KLINEDATA* begin() const { return first_; }
    const _KLINEDATA* end() const { return first_ + count_; }
    std::size_t size() const { return count_; }

private:
    const _KLINEDATA* first_ = nullptr;
    std::size_t count_ = 0;
};

// What an indicator computes from: the bars of one day and its parameters.
class QvFormulaEnvironment {
public:
    BarSpan bars;
    std::vector<std::int32_t> params;
};

class QvFormula : public QvFormulaEnvironment {
public:
    using Lines = std::vector<std::shared_ptr<QvFormulaLine>>;

    virtual ~QvFormula() = default;

    // Rebuilds the lines and the bar times from `bars` and `params`; returns the lines.
    virtual const Lines* compute() = 0;
    // The class's default parameters.
    virtual const std::vector<std::int32_t>& defaultParams() const = 0;

    const Lines& getLines() const { return lines; }
    // The time of each bar of the last run, in bar order: the i-th value of every line belongs
    // to the i-th time.
    const std::vector<std::int64_t>& getTimes() const { return times; }

protected:
    // Empties the lines and takes the bar times.
    void startRun();
    // One field of every bar.
    std::vector<double> column(double _KLINEDATA::*field) const;
    // Appends a line and returns it for further settings.
    QvFormulaLine& addLine(std::string name, std::vector<double> values, std::int32_t type = QvFormulaLine::curve,
                           std::int32_t colour = QvFormulaLine::noColour);
    // params[i], or 0 when the list is shorter.
    std::int32_t param(std::size_t i) const;

private:
    Lines lines;
    std::vector<std::int64_t> times;
};

// The indicator of that name: "MA", "BOLL", "VOL", "MACD", "DMA", "RSI", "BIAS", "CJE",
// "AVERAGE", "LINGXIAN" or "DKX", compared exactly; null for any other name.
std::shared_ptr<QvFormula> createQvFormula(std::string name);
