/*
 * Turns the values of a formula run's lines and drawings into one record of screen rows per bar.
 * FormulaRows maps a value to a row for a fixed range and plot; FormulaRecordPlacer walks the
 * bars, applies the rule of the drawing's kind and stores rows, or noRow where there is nothing to
 * draw. Drawings placed bar by bar need a first placeDrawing call with to < 0, which sizes the
 * records; later calls with a real range only rewrite bars within that size.
 */
#include "kline/indicator/formula_records.h"

#include <algorithm>
#include <limits>

#include "formula/series.h"

namespace kline {

namespace {

// A drawing's switch: the bar holds a positive value.
bool holds(const formula::CDataArray& series, int j) {
    // NaN fails both comparisons, so it counts as off, like DBL_MAX and anything up to 0.000001.
    const double v = series.valueAt(j);
    return v > 0.000001 && v < DBL_MAX;
}

// A value kept as it is in a record's point; noRow when it is missing or beyond a float.
float rawValue(double v) {
    // The size is tested before the cast, because converting a double beyond the float range is
    // undefined.
    if (isMissingValue(v) || std::abs(v) > static_cast<double>(FLT_MAX))
        return noRow;
    return static_cast<float>(v);
}

}  // namespace

int checkedInt(double value, int lo, int hi, int fallback) {
    // NaN has to go first: it would pass both bound tests below and reach the cast. The bounds are
    // compared as doubles, so infinities end on lo or hi, and what is left is cut toward zero (2.9
    // gives 2, -2.9 gives -2).
    if (std::isnan(value))
        return fallback;
    if (value <= static_cast<double>(lo))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    return static_cast<int>(value);
}

// ---- rows ----------------------------------------------------------------------------------------

FormulaRows::FormulaRows(juce::Rectangle<float> plot, double maxValue, double minValue, bool logRows, bool rangeUsable)
    : usable(rangeUsable), logarithmic(logRows), h(plot.getHeight()), bottom(plot.getBottom()),
      centre(plot.getCentreY()), maxV(maxValue), minV(minValue) {
    // A minimum not above 0.000001 has no usable logarithm, so the bottom row then stands for the
    // value 1 (base 0). With a range of 10 to 1000, base is about 2.303 and span 4.605, which puts
    // 100 halfway up the plot.
    if (logarithmic && usable && !(maxV - minV < 0.000001)) {
        base = minV > 0.000001 ? std::log(minV) : 0.0;
        span = std::log(maxV) - base;
    }
}

float FormulaRows::rowOf(double value) const {
    if (!usable || isMissingValue(value))
        return noRow;
    // Also taken when the maximum lies below the minimum, so the divisions below never see a zero
    // or negative range.
    if (maxV - minV < 0.000001)
        return centre;
    double y;
    if (logarithmic) {
        if (value <= 0)
            return noRow;
        // Written as a negation so that a NaN span, from the logarithm of a negative maximum, is
        // caught here too.
        if (!(span > 1e-12))
            return centre;
        y = bottom - (std::log(value) - base) * h / span;
    } else {
        // Rows grow downward: with a range of 10 to 20, bottom 200 and height 100, the value 15
        // gives 200 - 5 * 100 / 10 = 150. Values outside the range are not clamped; they get rows
        // outside the plot.
        y = bottom - (value - minV) * h / (maxV - minV);
    }
    if (!std::isfinite(y) || std::abs(y) > 1e7)
        return noRow;
    return static_cast<float>(y);
}

// On a linear scale with room between its ends, the same arithmetic as rowOf without a branch
// per bar: a missing value (not below DBL_MAX in size, or NaN) or a row out of reach (not within
// 1e7) has no row.
void FormulaRows::placeRows(const double* values, int count, FormulaBarRecord* records) const {
    // These cases need rowOf's branches. Past this point range is not near zero, so the division
    // holds.
    if (logarithmic || !usable || maxV - minV < 0.000001) {
        for (int k = 0; k < count; ++k)
            records[k].p1.y = rowOf(values[k]);
        return;
    }
    const double range = maxV - minV;
    for (int k = 0; k < count; ++k) {
        const double value = values[k];
        const double y = bottom - (value - minV) * h / range;
        // Only p1.y is written; the record's flag, columns and other points stay as they were.
        records[k].p1.y = std::abs(value) < DBL_MAX && std::abs(y) <= 1e7 ? static_cast<float>(y) : noRow;
    }
}

// ---- placement -----------------------------------------------------------------------------------

FormulaRecordPlacer::FormulaRecordPlacer(juce::Rectangle<int> plotArea, const FormulaRows& rowsOfPane, int first, int last)
    : plot(plotArea), rows(rowsOfPane), begin(first), end(last) {}

void FormulaRecordPlacer::resizeRecords(FormulaViewItem& item, int count) const {
    item.bars.resize(static_cast<std::size_t>(std::max(count, 0)));
    // The visible bars and their neighbours are read; they start fresh.
    const int from = std::max(begin - 1, 0);
    const int to = std::min(end + 1, static_cast<int>(item.bars.size()) - 1);
    // resize keeps existing records, so bars outside this stretch may still hold earlier rows. A
    // window of 50..99 in 200 bars refreshes 49..100.
    for (int i = from; i <= to; ++i)
        item.bars[static_cast<std::size_t>(i)] = FormulaBarRecord();
}

void FormulaRecordPlacer::placeLine(FormulaViewItem& item, int from, int to) const {
    const formula::CDataArray& series = *item.line->data;
    // The bars the series holds a value for (valueAt's bars), read in place.
    const std::vector<double>& values = series.values();
    // A series without any value gets the largest int here, which makes the held stretch empty
    // below.
    const int firstHeld = series.firstValid() < 0 ? std::numeric_limits<int>::max() : series.firstValid();
    const int endHeld = std::min(series.count(), static_cast<int>(values.size()));
    const int first = std::max(from, 0);
    const int last = std::min(to, static_cast<int>(item.bars.size()) - 1);
    // Bars outside the held ones have no value, hence no row.
    const int heldFrom = std::max(first, firstHeld);
    const int heldTo = std::min(last, endHeld - 1);
    // This exit also protects the next loop, which would otherwise run up to heldFrom, possibly
    // far past the records. For bars 0..9 with values held in 4..7, the normal path gives 0..3 and
    // 8..9 no row and places the four between.
    if (heldFrom > heldTo) {
        for (int i = first; i <= last; ++i)
            item.bars[static_cast<std::size_t>(i)].p1.y = noRow;
        return;
    }
    for (int i = first; i < heldFrom; ++i)
        item.bars[static_cast<std::size_t>(i)].p1.y = noRow;
    rows.placeRows(values.data() + heldFrom, heldTo - heldFrom + 1, item.bars.data() + heldFrom);
    for (int i = heldTo + 1; i <= last; ++i)
        item.bars[static_cast<std::size_t>(i)].p1.y = noRow;
}

void FormulaRecordPlacer::placeStraightLine(FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    // All bars are rebuilt, not just the visible ones, because a bar's meaning depends on whether
    // a line has started before it.
    item.bars.assign(static_cast<std::size_t>(std::max(d.A.count(), 0)), FormulaBarRecord());
    bool started = false;
    for (int j = 0; j < d.A.count(); ++j) {
        auto& r = item.bars[static_cast<std::size_t>(j)];
        // Nothing counts before the first A. After it C is asked before A, so a bar with both
        // takes its row from D. With A on at 3 and 9 and C on at 7, the rows come from B, D and B.
        if (!started) {
            if (!holds(d.A, j))
                continue;
            started = true;
            r.p1.y = rows.rowOf(d.B.valueAt(j));
        } else if (holds(d.C, j)) {
            r.p1.y = rows.rowOf(d.D.valueAt(j));
        } else if (holds(d.A, j)) {
            r.p1.y = rows.rowOf(d.B.valueAt(j));
        }
    }
}

// The switch is read at the first visible bar. A plane line's ends are thousandths of the plot's
// width (x, in p1.y and p3.y) and height (the row, in p2.y and p4.y).
void FormulaRecordPlacer::placeSingleRecord(FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    const int b = std::max(begin, 0);
    item.bars.assign(1, FormulaBarRecord());
    auto& r = item.bars.front();
    r.flag = holds(d.A, b);
    if (d.kind != planeLineKind)
        return;
    // Positions count from 0, hence the + 1: in a plot 800 wide, 499 gives 800 * 500 / 1000 = 400
    // pixels from the left edge.
    const double w = plot.getWidth(), h = plot.getHeight();
    const auto pos = [&](double x) {
        return isMissingValue(x) ? noRow : static_cast<float>(checkedInt(w * (x + 1) / 1000, -100000, 100000, 0) + plot.getX());
    };
    r.p1.y = pos(d.B.valueAt(b));
    r.p3.y = pos(d.C.valueAt(b));
    // The height is measured up from the bottom, and a missing d1 puts the line on the bottom
    // edge. Both ends share the row, so the line is level.
    const int rowUp = isMissingValue(d.d1) ? 0 : checkedInt(h * (d.d1 + 1) / 1000, -100000, 100000, 0);
    r.p2.y = r.p4.y = static_cast<float>(plot.getBottom() - rowUp);
}

void FormulaRecordPlacer::placeDrawing(FormulaViewItem& item, int from, int to) const {
    const formula::FormulaDraw& d = *item.drawing;
    switch (d.kind) {
        case drawLineKind:
            return placeStraightLine(item);
        case gradientBackgroundKind: case planeLineKind:
            if (to < 0)
                placeSingleRecord(item);
            return;
        case drawIconKind: case drawTextKind: case polylineKind: case stickLineKind: case drawNumberKind:
        case vertLineKind: case partLineKind: case fillRegionKind: case fillRegionExKind: case kLineKind:
        case slopeLineKind:
            break;
        default:
            item.bars.clear();
            return;
    }
    // A full build ignores the from passed in and takes the model's window.
    if (to < 0) {
        resizeRecords(item, d.A.count());
        from = begin;
        to = end;
    }
    to = std::min(to, static_cast<int>(item.bars.size()) - 1);
    // The later of the two series' first held bars, less one (5 and 8 give 7); it is the same for
    // every bar, so it is worked out once.
    const int stickStart = std::max(d.B.firstValid(), d.C.firstValid()) - 1;
    for (int j = std::max(from, 0); j <= to; ++j)
        placeBar(d, j, stickStart, item.bars[static_cast<std::size_t>(j)]);
}

void FormulaRecordPlacer::placeBar(const formula::FormulaDraw& d, int j, int stickStart, FormulaBarRecord& r) const {
    const bool flag = holds(d.A, j);
    // The reset below wipes the columns, so x is carried over into all four points.
    const float x = r.p1.x;
    r = FormulaBarRecord();
    r.p1.x = r.p2.x = r.p3.x = r.p4.x = x;
    switch (d.kind) {
        case drawIconKind: case drawTextKind: case polylineKind:
            r.flag = flag;
            if (flag)
                r.p1.y = rows.rowOf(d.B.valueAt(j));
            break;
        case stickLineKind:
            r.flag = flag && j >= stickStart;
            r.p1.y = rows.rowOf(d.B.valueAt(j));
            r.p2.y = rows.rowOf(d.C.valueAt(j));
            break;
        case drawNumberKind:
            r.flag = flag;
            if (flag) {
                r.p1.y = rows.rowOf(d.B.valueAt(j));
                // p2.y carries the number itself here, not a row.
                r.p2.y = rawValue(d.C.valueAt(j));
            }
            break;
        case vertLineKind:
            r.flag = flag;
            // No series gives a vertical line its height; any number but noRow makes hasValue()
            // true.
            if (flag)
                r.p1.y = 100.0f;
            break;
        case partLineKind:
            r.flag = flag && d.B.firstValid() >= 0 && j >= d.B.firstValid() - 1;
            r.p1.y = rows.rowOf(d.B.valueAt(j));
            break;
        case fillRegionKind: case fillRegionExKind:
            r.flag = flag;
            r.p1.y = rows.rowOf(d.B.valueAt(j));
            r.p2.y = rows.rowOf(d.C.valueAt(j));
            break;
        case kLineKind: {
            // A is a plotted value here and doubles as the switch, so a bar without a positive A
            // gets no rows at all.
            const double open = d.A.valueAt(j);
            r.flag = open > 0.000001 && open < DBL_MAX;
            if (r.flag) {
                r.p1.y = rows.rowOf(open);
                r.p2.y = rows.rowOf(d.B.valueAt(j));
                r.p3.y = rows.rowOf(d.C.valueAt(j));
                r.p4.y = rows.rowOf(d.D.valueAt(j));
            }
            break;
        }
        case slopeLineKind:
            r.flag = flag;
            if (flag) {
                // B is kept twice, as a row in p1 and raw in p2; C and D are kept raw only.
                r.p1.y = rows.rowOf(d.B.valueAt(j));
                r.p2.y = rawValue(d.B.valueAt(j));
                r.p3.y = rawValue(d.C.valueAt(j));
                r.p4.y = rawValue(d.D.valueAt(j));
            }
            break;
        default:
            break;
    }
}

}  // namespace kline
