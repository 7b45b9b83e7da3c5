// The records of one formula run's outputs, as an indicator pane paints them: one record per bar
// of an output, holding the bar's screen rows (and, for some drawings, raw values), and their
// placement from the run's series by the pane's value range and plot.
//
// No row is ever NaN: a missing value, a value not above 0 on a logarithmic pane, an unusable
// range or a row out of reach gives noRow, and whatever has no row is not drawn.
//
// Plain values and functions; message thread only, like the painter that owns the records.
#pragma once

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "formula/draw.h"
#include "formula/results.h"

// One bar of an output: p1 is the main point (the bar's centre and the value's row); the other
// points hold further rows or raw values of drawings. y = -FLT_MAX: no value at this bar.
struct FormulaBarRecord {
    bool flag = false;
    juce::Point<float> p1{0.0f, -FLT_MAX};
    juce::Point<float> p2{0.0f, -FLT_MAX};
    juce::Point<float> p3{0.0f, -FLT_MAX};
    juce::Point<float> p4{0.0f, -FLT_MAX};

    bool hasValue() const { return p1.y != -FLT_MAX; }
};

// One output of the run: a line or a drawing, with its records.
struct FormulaViewItem {
    int formulaType = 0;
    std::shared_ptr<formula::FormulaLine> line;
    std::shared_ptr<formula::FormulaDraw> drawing;
    int outputIndex = 0;
    std::vector<FormulaBarRecord> bars;
};

namespace kline {

// Line styles of formula outputs.
enum FormulaLineStyle {
    stickStyle = 2,
    colourStickStyle = 3,
    volumeStickStyle = 4,
    lineStickStyle = 5,
    crossDotStyle = 6,
    circleDotStyle = 7,
    pointDotStyle = 8,
    lineDashStyle = 9,
    lineDotStyle = 10,
    lineDashDotStyle = 11,
};

// Drawing kinds the pane paints.
enum FormulaDrawKind {
    drawIconKind = 1,
    drawLineKind = 2,
    polylineKind = 3,
    stickLineKind = 4,
    drawTextKind = 5,
    drawNumberKind = 12,
    vertLineKind = 13,
    partLineKind = 14,
    fillRegionKind = 15,
    kLineKind = 19,
    gradientBackgroundKind = 20,
    slopeLineKind = 22,
    planeLineKind = 27,
    fillRegionExKind = 28,
};

// The row (or raw value) of a record point that has none.
constexpr float noRow = -FLT_MAX;

// A formula value that stands for no value: either end of the double range, or NaN.
inline bool isMissingValue(double v) { return v <= -DBL_MAX || v >= DBL_MAX || std::isnan(v); }

// A formula number made an int: NaN gives `fallback`, anything else is clamped to lo..hi.
int checkedInt(double value, int lo, int hi, int fallback);

// The rows of values for one value range and plot, with the range, the plot and the coordinate
// type read once for a whole run of values.
class FormulaRows {
public:
    // rangeUsable false: no value has a row.
    FormulaRows(juce::Rectangle<float> plot, double maxValue, double minValue, bool logRows, bool rangeUsable);

    // The row of one value; noRow for none. An empty range puts every value at the plot's middle.
    float rowOf(double value) const;
    // The rows of count values into the records' main points, as rowOf gives them.
    void placeRows(const double* values, int count, FormulaBarRecord* records) const;

private:
    bool usable;
    bool logarithmic;
    double h;
    double bottom;
    float centre;
    double maxV;
    double minV;
    double base = 0;
    double span = 0;
};

// Places the records of a pane's outputs for the model's window begin..end (the bars the pane
// shows), with the pane's plot and rows. Records hold rows only: their columns are set when
// they are drawn.
class FormulaRecordPlacer {
public:
    FormulaRecordPlacer(juce::Rectangle<int> plot, const FormulaRows& rows, int begin, int end);

    // The rows of a line's bars from..to (within its records); a bar whose series holds no value
    // gets none.
    void placeLine(FormulaViewItem& item, int from, int to) const;
    // The records of a drawing's bars from..to; to < 0 makes every bar's record anew and places
    // the visible ones. A drawing of one record (gradient, plane line) is placed only then; a
    // kind the pane does not paint gets no records.
    void placeDrawing(FormulaViewItem& item, int from, int to) const;

private:
    // Records for count bars, the visible ones (and their neighbours) fresh.
    void resizeRecords(FormulaViewItem& item, int count) const;
    // DRAWLINE: every bar's record, rows where a line starts (A) and ends (C) or starts again.
    void placeStraightLine(FormulaViewItem& item) const;
    // The single record of a gradient background or a plane line.
    void placeSingleRecord(FormulaViewItem& item) const;
    // The record of bar j of a drawing placed bar by bar; its column is kept.
    void placeBar(const formula::FormulaDraw& d, int j, int stickStart, FormulaBarRecord& r) const;

    juce::Rectangle<int> plot;
    FormulaRows rows;
    int begin;
    int end;
};

}  // namespace kline
