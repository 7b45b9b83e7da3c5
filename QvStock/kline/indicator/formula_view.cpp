#include "kline/indicator/formula_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "kline/indicator/skin_access.h"
#include "formula/formula.h"
#include "kline/indicator/gbk_display.h"

namespace kline {

int checkedInt(double value, int lo, int hi, int fallback) {
    if (std::isnan(value))
        return fallback;
    if (value <= static_cast<double>(lo))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    return static_cast<int>(value);
}

int signalMarkKind(const std::string& name) {
    if (name == "ENTERLONG")
        return 1;
    if (name == "EXITLONG")
        return 0;
    if (name == "ENTERSHORT")
        return 4;
    return 2;
}

}  // namespace kline

namespace {

constexpr float noRow = -FLT_MAX;
constexpr float hitDistance = 3.0f;
constexpr int iconStripImage = 3;
// The largest DRAWNUMBER precision, as NUMTOSTR takes it.
constexpr int maxPrecision = 20;

bool holds(const formula::CDataArray& series, int j) {
    const double v = series.valueAt(j);
    return v > 0.000001 && v < DBL_MAX;
}

bool missingValue(double v) { return v <= -DBL_MAX || v >= DBL_MAX || std::isnan(v); }

float rawValue(double v) {
    if (missingValue(v) || std::abs(v) > static_cast<double>(FLT_MAX))
        return noRow;
    return static_cast<float>(v);
}

// The rows of values for one value range and plot: what valueToY computes, with the range, the
// plot and the coordinate type read once for a whole run of values.
class RowMapper {
public:
    RowMapper(juce::Rectangle<float> plot, double maxValue, double minValue, bool logRows, bool rangeUsable)
        : usable(rangeUsable), logarithmic(logRows), h(plot.getHeight()), bottom(plot.getBottom()),
          centre(plot.getCentreY()), maxV(maxValue), minV(minValue) {
        if (logarithmic && usable && !(maxV - minV < 0.000001)) {
            base = minV > 0.000001 ? std::log(minV) : 0.0;
            span = std::log(maxV) - base;
        }
    }

    float rowOf(double value) const {
        if (!usable || missingValue(value))
            return noRow;
        if (maxV - minV < 0.000001)
            return centre;
        double y;
        if (logarithmic) {
            if (value <= 0)
                return noRow;
            if (!(span > 1e-12))
                return centre;
            y = bottom - (std::log(value) - base) * h / span;
        } else {
            y = bottom - (value - minV) * h / (maxV - minV);
        }
        if (!std::isfinite(y) || std::abs(y) > 1e7)
            return noRow;
        return static_cast<float>(y);
    }

    // The rows of count values into the records' main points, as rowOf gives them. On a linear
    // scale with room between its ends, the same arithmetic without a branch per bar: a missing
    // value (not below DBL_MAX in size, or NaN) or a row out of reach (not within 1e7) has no row.
    void placeRows(const double* values, int count, FormulaBarRecord* records) const {
        if (logarithmic || !usable || maxV - minV < 0.000001) {
            for (int k = 0; k < count; ++k)
                records[k].p1.y = rowOf(values[k]);
            return;
        }
        const double span = maxV - minV;
        for (int k = 0; k < count; ++k) {
            const double value = values[k];
            const double y = bottom - (value - minV) * h / span;
            records[k].p1.y = std::abs(value) < DBL_MAX && std::abs(y) <= 1e7 ? static_cast<float>(y) : noRow;
        }
    }

private:
    const bool usable;
    const bool logarithmic;
    const double h;
    const double bottom;
    const float centre;
    const double maxV;
    const double minV;
    double base = 0;
    double span = 0;
};

const FormulaBarRecord* recordAt(const FormulaViewItem& item, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < item.bars.size() ? &item.bars[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

template <typename Model>
CFormula_View<Model>::CFormula_View(Model* m) : model(m) {}

// ---- mapping -------------------------------------------------------------------------------------

template <typename Model>
bool CFormula_View<Model>::rangeUsable() const {
    return !missingValue(this->maxValue) && !missingValue(this->minValue) && this->minValue <= this->maxValue;
}

template <typename Model>
float CFormula_View<Model>::valueToY(double value) const {
    return RowMapper(this->plotArea.toFloat(), this->maxValue, this->minValue,
                     this->coordinateType == kline::logarithmicCoordinates, rangeUsable())
        .rowOf(value);
}

template <typename Model>
void CFormula_View<Model>::setBarX(float firstX, std::vector<FormulaBarRecord>& records) const {
    const int begin = model->getBeginIndex();
    const int end = std::min(model->getEndIndex(), static_cast<int>(records.size()) - 1);
    const float step = pitch();
    for (int i = std::max(begin, 0); i <= end; ++i) {
        const float x = firstX + static_cast<float>(i - begin) * step;
        auto& r = records[static_cast<std::size_t>(i)];
        r.p1.x = r.p2.x = r.p3.x = r.p4.x = x;
    }
}

template <typename Model>
typename CFormula_View<Model>::Window CFormula_View<Model>::visible(const FormulaViewItem& item) const {
    Window w;
    w.begin = std::max(model->getBeginIndex(), 0);
    w.end = std::min(model->getEndIndex(), static_cast<int>(item.bars.size()) - 1);
    return w;
}

template <typename Model>
template <typename Fn>
void CFormula_View<Model>::forEachDrawnBar(const FormulaViewItem& item, Thinning thinning, Fn fn) const {
    const Window w = visible(item);
    Thinner thin{firstBarX()};
    for (int i = w.begin; i <= std::min(w.end, drawTo); ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (thinning == Thinning::flaggedBars && !r.flag)
            continue;
        if (thinning != Thinning::none && !thin.use(r.p1.x))
            continue;
        if (i >= drawFrom && r.hasValue())
            fn(i, r);
    }
}

template <typename Model>
juce::Colour CFormula_View<Model>::outputColour(const FormulaViewItem& item) const {
    const double argb = model->getOutputValue(item.outputIndex, 0, "Color");
    if (argb <= -DBL_MAX)
        return kline::skinColour(colour_ids::formulaLine1 + item.outputIndex % 9);
    return juce::Colour(static_cast<juce::uint32>(argb));
}

// ---- items and records ---------------------------------------------------------------------------

template <typename Model>
bool CFormula_View<Model>::prepareItems() {
    if (model == nullptr)
        return false;
    if (!this->dirty)
        return true;
    this->dirty = false;
    model->getRange(this->maxValue, this->minValue);
    const formula::CResults& results = model->getResults();
    if (results.empty()) {
        items.clear();
        return false;
    }
    // The record vectors of the last items are kept, in order, for the new ones: a run over many
    // bars then neither allocates nor writes more than the visible records.
    std::vector<std::vector<FormulaBarRecord>>& spare = spareRecords;
    spare.clear();
    for (auto& item : items)
        spare.push_back(std::move(item.bars));
    items.clear();
    std::size_t nextSpare = 0;
    const int type = model->getFormula() ? model->getFormula()->getType() : formula::kIndicatorType;
    int k = 0;
    for (const auto& result : results) {
        FormulaViewItem item;
        item.formulaType = type;
        item.outputIndex = k++;
        if (result.draw == nullptr && (result.line == nullptr || result.line->data->firstValid() < 0))
            continue;
        if (nextSpare < spare.size())
            item.bars = std::move(spare[nextSpare++]);
        if (result.draw != nullptr) {
            item.drawing = result.draw;
            buildDrawingRecords(item, 0, -1);
        } else {
            item.line = result.line;
        }
        items.push_back(std::move(item));
    }
    spare.clear();
    placeLineOutputs();
    placed = wanted();
    return true;
}

template <typename Model>
void CFormula_View<Model>::resizeRecords(FormulaViewItem& item, int count) const {
    item.bars.resize(static_cast<std::size_t>(std::max(count, 0)));
    // The visible bars and their neighbours are read; they start fresh.
    const int from = std::max(model->getBeginIndex() - 1, 0);
    const int to = std::min(model->getEndIndex() + 1, static_cast<int>(item.bars.size()) - 1);
    for (int i = from; i <= to; ++i)
        item.bars[static_cast<std::size_t>(i)] = FormulaBarRecord();
}

template <typename Model>
void CFormula_View<Model>::placeLine(FormulaViewItem& item, int from, int to) {
    const formula::CDataArray& series = *item.line->data;
    const RowMapper rows(this->plotArea.toFloat(), this->maxValue, this->minValue,
                         this->coordinateType == kline::logarithmicCoordinates, rangeUsable());
    // The bars the series holds a value for (valueAt's bars), read in place.
    const std::vector<double>& values = series.values();
    const int firstHeld = series.firstValid() < 0 ? std::numeric_limits<int>::max() : series.firstValid();
    const int endHeld = std::min(series.count(), static_cast<int>(values.size()));
    const int first = std::max(from, 0);
    const int last = std::min(to, static_cast<int>(item.bars.size()) - 1);
    // Bars outside the held ones have no value, hence no row.
    const int heldFrom = std::max(first, firstHeld);
    const int heldTo = std::min(last, endHeld - 1);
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

// Every bar gets a record; only the visible ones are placed (a window change places its bars
// through rescale), so a run over many bars costs the window's mapping, not the history's. A
// line reads nothing of a record but its point, whose row is placed here and whose column the
// drawing sets: records kept from an earlier run need no clearing.
template <typename Model>
void CFormula_View<Model>::placeLineOutputs() {
    for (auto& item : items) {
        if (item.line == nullptr || item.line->data->firstValid() < 0)
            continue;
        const auto count = static_cast<std::size_t>(std::max(item.line->data->count(), 0));
        // Room for the pushes to come: appended bars do not move the records.
        formula::reserveForPushes(item.bars, count);
        item.bars.resize(count);
        placeLine(item, model->getBeginIndex(), model->getEndIndex());
    }
}

template <typename Model>
void CFormula_View<Model>::buildStraightLine(FormulaViewItem& item) {
    const formula::FormulaDraw& d = *item.drawing;
    item.bars.assign(static_cast<std::size_t>(std::max(d.A.count(), 0)), FormulaBarRecord());
    bool started = false;
    for (int j = 0; j < d.A.count(); ++j) {
        auto& r = item.bars[static_cast<std::size_t>(j)];
        if (!started) {
            if (!holds(d.A, j))
                continue;
            started = true;
            r.p1.y = valueToY(d.B.valueAt(j));
        } else if (holds(d.C, j)) {
            r.p1.y = valueToY(d.D.valueAt(j));
        } else if (holds(d.A, j)) {
            r.p1.y = valueToY(d.B.valueAt(j));
        }
    }
}

// Records of bars from..to; to < 0 makes every bar's record anew and places the visible ones.
template <typename Model>
void CFormula_View<Model>::buildDrawingRecords(FormulaViewItem& item, int from, int to) {
    const formula::FormulaDraw& d = *item.drawing;
    const int kind = d.kind;
    if (kind == kline::drawLineKind)
        return buildStraightLine(item);

    const int b = std::max(model->getBeginIndex(), 0);
    if (kind == kline::gradientBackgroundKind || kind == kline::planeLineKind) {
        if (to >= 0)
            return;  // a single record, placed at preparation
        item.bars.assign(1, FormulaBarRecord());
        auto& r = item.bars.front();
        r.flag = holds(d.A, b);
        if (kind == kline::planeLineKind) {
            const auto plot = this->plotArea;
            const double w = plot.getWidth(), h = plot.getHeight();
            const auto pos = [&](double x) {
                return missingValue(x) ? noRow : static_cast<float>(kline::checkedInt(w * (x + 1) / 1000, -100000, 100000, 0) + plot.getX());
            };
            r.p1.y = pos(d.B.valueAt(b));
            r.p3.y = pos(d.C.valueAt(b));
            const int rowUp = missingValue(d.d1) ? 0 : kline::checkedInt(h * (d.d1 + 1) / 1000, -100000, 100000, 0);
            r.p2.y = r.p4.y = static_cast<float>(plot.getBottom() - rowUp);
        }
        return;
    }
    switch (kind) {
        case kline::drawIconKind: case kline::drawTextKind: case kline::polylineKind:
        case kline::stickLineKind: case kline::drawNumberKind: case kline::vertLineKind:
        case kline::partLineKind: case kline::fillRegionKind: case kline::fillRegionExKind:
        case kline::kLineKind: case kline::slopeLineKind:
            break;
        default:
            item.bars.clear();
            return;
    }
    if (to < 0) {
        resizeRecords(item, d.A.count());
        from = model->getBeginIndex();
        to = model->getEndIndex();
    }
    to = std::min(to, static_cast<int>(item.bars.size()) - 1);
    const int stickStart = std::max(d.B.firstValid(), d.C.firstValid()) - 1;
    for (int j = std::max(from, 0); j <= to; ++j) {
        auto& r = item.bars[static_cast<std::size_t>(j)];
        const bool flag = holds(d.A, j);
        const juce::Point<float> x1 = r.p1;
        r = FormulaBarRecord();
        r.p1.x = r.p2.x = r.p3.x = r.p4.x = x1.x;
        switch (kind) {
            case kline::drawIconKind: case kline::drawTextKind: case kline::polylineKind:
                r.flag = flag;
                if (flag)
                    r.p1.y = valueToY(d.B.valueAt(j));
                break;
            case kline::stickLineKind:
                r.flag = flag && j >= stickStart;
                r.p1.y = valueToY(d.B.valueAt(j));
                r.p2.y = valueToY(d.C.valueAt(j));
                break;
            case kline::drawNumberKind:
                r.flag = flag;
                if (flag) {
                    r.p1.y = valueToY(d.B.valueAt(j));
                    r.p2.y = rawValue(d.C.valueAt(j));
                }
                break;
            case kline::vertLineKind:
                r.flag = flag;
                if (flag)
                    r.p1.y = 100.0f;
                break;
            case kline::partLineKind:
                r.flag = flag && d.B.firstValid() >= 0 && j >= d.B.firstValid() - 1;
                r.p1.y = valueToY(d.B.valueAt(j));
                break;
            case kline::fillRegionKind: case kline::fillRegionExKind:
                r.flag = flag;
                r.p1.y = valueToY(d.B.valueAt(j));
                r.p2.y = valueToY(d.C.valueAt(j));
                break;
            case kline::kLineKind: {
                const double open = d.A.valueAt(j);
                r.flag = open > 0.000001 && open < DBL_MAX;
                if (r.flag) {
                    r.p1.y = valueToY(open);
                    r.p2.y = valueToY(d.B.valueAt(j));
                    r.p3.y = valueToY(d.C.valueAt(j));
                    r.p4.y = valueToY(d.D.valueAt(j));
                }
                break;
            }
            case kline::slopeLineKind:
                r.flag = flag;
                if (flag) {
                    r.p1.y = valueToY(d.B.valueAt(j));
                    r.p2.y = rawValue(d.B.valueAt(j));
                    r.p3.y = rawValue(d.C.valueAt(j));
                    r.p4.y = rawValue(d.D.valueAt(j));
                }
                break;
            default:
                break;
        }
    }
}

template <typename Model>
typename CFormula_View<Model>::Placement CFormula_View<Model>::wanted() const {
    Placement now;
    now.window = {model->getBeginIndex(), model->getEndIndex()};
    model->getRange(now.max, now.min);
    now.plot = this->plotArea;
    now.coordinates = this->coordinateType;
    now.run = model->getRunNumber();
    return now;
}

template <typename Model>
bool CFormula_View<Model>::nextRunOfSamePlacement(const Placement& now) const {
    return !this->dirty && now.run == placed.run + 1 && now.max == placed.max && now.min == placed.min &&
           now.plot == placed.plot && now.coordinates == placed.coordinates;
}

template <typename Model>
bool CFormula_View<Model>::placeRunBars(int from, int to) {
    const formula::CResults& results = model->getResults();
    for (auto& item : items) {
        // The items hold the run's outputs: take the new run's series in their place.
        if (static_cast<std::size_t>(item.outputIndex) >= results.size())
            return false;
        const auto& result = results.at(static_cast<std::size_t>(item.outputIndex));
        if (item.line != nullptr) {
            if (result.line == nullptr)
                return false;
            item.line = result.line;
            item.bars.resize(static_cast<std::size_t>(std::max(item.line->data->count(), 0)));
            placeLine(item, from, to);
        } else if (item.drawing != nullptr) {
            if (result.draw == nullptr)
                return false;
            item.drawing = result.draw;
            item.bars.resize(static_cast<std::size_t>(std::max(item.drawing->A.count(), 0)));
            buildDrawingRecords(item, from, to);
        }
    }
    return true;
}

template <typename Model>
bool CFormula_View<Model>::refreshAppended() {
    if (model == nullptr || model->getRunChange() != CFormula_Data::RunChange::newBarAppended)
        return false;
    const Placement now = wanted();
    // The rows of the bars still in the window stay; the old newest bar and the new one are placed.
    if (!nextRunOfSamePlacement(now) || now.window.end != placed.window.end + 1 || now.window.begin < placed.window.begin ||
        !placeRunBars(placed.window.end, now.window.end))
        return false;
    placed = now;
    return true;
}

template <typename Model>
void CFormula_View<Model>::rescale() {
    if (!rangeUsable())
        return;
    const int begin = model->getBeginIndex();
    const int end = model->getEndIndex();
    for (auto& item : items) {
        if (item.line != nullptr)
            placeLine(item, begin, end);
        else if (item.drawing != nullptr)
            buildDrawingRecords(item, begin, end);
    }
    placed = wanted();
}

template <typename Model>
bool CFormula_View<Model>::refresh() {
    if (model == nullptr)
        return false;
    if (model->isResultsChanged()) {
        this->dirty = true;
        return prepareItems();
    }
    model->getRange(this->maxValue, this->minValue);
    rescale();
    return true;
}

template <typename Model>
juce::Rectangle<int> CFormula_View<Model>::refreshNewest() {
    if (model == nullptr || model->getRunChange() != CFormula_Data::RunChange::newestBarOnly)
        return {};
    const Placement now = wanted();
    if (!nextRunOfSamePlacement(now) || !(now.window == placed.window) || pitch() <= 0)
        return {};
    const int newest = now.window.end;
    if (!placeRunBars(newest, newest))
        return {};
    placed = now;
    // The newest bar's column and the segment that joins it to the bar before.
    const float x = firstBarX() + static_cast<float>(newest - now.window.begin) * pitch();
    const float left = x - pitch() - this->barWidth / 2.0f - 2.0f;
    const auto plot = this->plotArea.toFloat();
    return juce::Rectangle<float>(left, plot.getY(), plot.getRight() - left, plot.getHeight())
        .getSmallestIntegerContainer()
        .getIntersection(this->area);
}

// ---- drawing ---------------------------------------------------------------------------------------

template <typename Model>
void CFormula_View<Model>::draw(juce::Graphics& g) {
    if (!prepareItems())
        return;
    computeBarGeometry(this->plotArea.getWidth(), model->getCount(), model->isAtNewest(), this->barWidth, this->gap);
    if (pitch() <= 0)
        return;
    // Bars outside the clip (with one bar of margin for the segments that reach in) are not drawn.
    const auto clip = g.getClipBounds().toFloat();
    const int begin = model->getBeginIndex();
    const float plotX = static_cast<float>(this->plotArea.getX());
    drawFrom = begin + static_cast<int>(std::floor((clip.getX() - plotX) / pitch())) - 1;
    drawTo = begin + static_cast<int>(std::ceil((clip.getRight() - plotX) / pitch())) + 1;
    const float firstX = firstBarX();
    for (auto& item : items) {
        setBarX(firstX, item.bars);
        const juce::Colour colour = outputColour(item);
        if (item.line != nullptr) {
            switch (item.formulaType) {
                case formula::kIndicatorType:
                    formulaType = item.formulaType;
                    drawLine(g, item, colour);
                    break;
                case formula::kSelectorType:
                    formulaType = item.formulaType;
                    drawSelectionFlags(g, item, colour);
                    break;
                case formula::kTraderType:
                    formulaType = item.formulaType;
                    drawTradeSignals(g, item);
                    break;
                default:
                    break;
            }
        } else if (item.drawing != nullptr) {
            if (item.formulaType >= 0 && item.formulaType <= 2)
                formulaType = item.formulaType;
            g.setColour(colour);
            drawDrawing(g, item, colour);
        }
    }
}

template <typename Model>
void CFormula_View<Model>::drawLine(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) {
    static const float dash[] = {8.0f, 4.0f};
    static const float dot[] = {2.0f, 4.0f};
    static const float dashDot[] = {2.0f, 4.0f, 8.0f, 4.0f};
    g.setColour(colour);
    switch (item.line->lineStyle) {
        case kline::stickStyle: drawSticks(g, item); break;
        case kline::colourStickStyle: drawColourSticks(g, item); break;
        case kline::volumeStickStyle: drawVolumeSticks(g, item); break;
        case kline::lineStickStyle:
            drawPlainLine(g, item);
            drawSticks(g, item);
            break;
        case kline::crossDotStyle:
        case kline::circleDotStyle:
        case kline::pointDotStyle: drawDots(g, item, item.line->lineStyle); break;
        case kline::lineDashStyle: drawDashedLine(g, item, dash, 2); break;
        case kline::lineDotStyle: drawDashedLine(g, item, dot, 2); break;
        case kline::lineDashDotStyle: drawDashedLine(g, item, dashDot, 4); break;
        default: drawPlainLine(g, item); break;
    }
    if (this->selected)
        drawSelectionMarks(g, item);
}

template <typename Model>
void CFormula_View<Model>::drawPlainLine(juce::Graphics& g, const FormulaViewItem& item) const {
    if (item.bars.size() < 2 || item.line->thickness < 0)
        return;
    const juce::PathStrokeType stroke(std::max(1.0f, item.line->thickness));
    const Window w = visible(item);
    Thinner thin{firstBarX()};
    juce::Path run;
    bool open = false;
    for (int i = w.begin; i <= std::min(w.end, drawTo); ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!thin.use(r.p1.x) || i < drawFrom)
            continue;
        if (!r.hasValue()) {
            if (open)
                g.strokePath(run, stroke);
            run.clear();
            open = false;
            continue;
        }
        if (open)
            run.lineTo(r.p1);
        else
            run.startNewSubPath(r.p1);
        open = true;
    }
    if (open)
        g.strokePath(run, stroke);
}

template <typename Model>
void CFormula_View<Model>::drawSticks(juce::Graphics& g, const FormulaViewItem& item) const {
    const float bottom = static_cast<float>(this->plotArea.getBottom());
    forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
        if (r.p1.y < bottom)
            g.drawVerticalLine(static_cast<int>(r.p1.x), r.p1.y, bottom);
    });
}

template <typename Model>
void CFormula_View<Model>::drawColourSticks(juce::Graphics& g, const FormulaViewItem& item) const {
    const float zero = valueToY(0.0);
    if (zero == noRow)
        return;
    const juce::Colour up = kline::skinColour(colour_ids::klineRise);
    const juce::Colour down = kline::skinColour(colour_ids::klineFall);
    forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
        const int x = static_cast<int>(r.p1.x);
        if (r.p1.y <= zero) {
            g.setColour(up);
            g.drawVerticalLine(x, r.p1.y, zero);
        } else {
            g.setColour(down);
            g.drawVerticalLine(x, zero, r.p1.y);
        }
    });
}

template <typename Model>
void CFormula_View<Model>::drawVolumeSticks(juce::Graphics& g, const FormulaViewItem& item) const {
    const float bottom = static_cast<float>(this->plotArea.getBottom());
    const juce::Colour rising = kline::skinColour(colour_ids::klineRisingCandle);
    const juce::Colour falling = kline::skinColour(colour_ids::klineFallingCandle);
    forEachDrawnBar(item, Thinning::allBars, [&](int i, const FormulaBarRecord& r) {
        const juce::Rectangle<float> box(r.p1.x - this->barWidth / 2.0f, r.p1.y, this->barWidth, bottom - r.p1.y);
        if (model->getBarDirection(i) < 0) {
            g.setColour(falling);
            g.fillRect(box);
        } else {
            g.setColour(rising);
            g.drawRect(box, 1.0f);
        }
    });
}

template <typename Model>
void CFormula_View<Model>::drawDots(juce::Graphics& g, const FormulaViewItem& item, int style) const {
    const float thickness = item.line->thickness;
    if (style != kline::pointDotStyle && thickness < 0)
        return;
    const float t = std::max(1.0f, thickness);
    float h = this->barWidth / 2.0f;
    h = h > 8.0f ? 8.0f : h <= 2.0f ? 2.0f : h;
    forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
        const float x = r.p1.x, y = r.p1.y;
        if (style == kline::crossDotStyle) {
            g.drawLine(x - h, y - h, x + h, y + h, t);
            g.drawLine(x - h, y + h, x + h, y - h, t);
        } else if (style == kline::circleDotStyle) {
            g.drawEllipse(x - h, y - h, 2 * h, 2 * h, t);
        } else {
            g.fillEllipse(x - 1, y - 1, 2, 2);
        }
    });
}

template <typename Model>
void CFormula_View<Model>::drawDashedLine(juce::Graphics& g, const FormulaViewItem& item, const float* dashes,
                                          int dashCount) const {
    if (item.line->thickness < 0)
        return;
    const float t = std::max(1.0f, item.line->thickness);
    const Window w = visible(item);
    Thinner thin{firstBarX()};
    for (int i = w.begin; i <= std::min(w.end, drawTo); ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!thin.use(r.p1.x) || i == w.begin || i < drawFrom)
            continue;
        const auto& before = item.bars[static_cast<std::size_t>(i - 1)];
        if (r.hasValue() && before.hasValue())
            g.drawDashedLine(juce::Line<float>(before.p1, r.p1), dashes, dashCount, t);
    }
}

template <typename Model>
void CFormula_View<Model>::drawSelectionMarks(juce::Graphics& g, const FormulaViewItem& item) const {
    juce::RectangleList<float> squares;
    const Window w = visible(item);
    for (int i = w.begin; i <= w.end; i += 4) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!r.hasValue())
            continue;
        const juce::Rectangle<float> square(r.p1.x - 2.5f, r.p1.y - 2.5f, 5.0f, 5.0f);
        if (square.getX() >= 0 && square.getBottom() >= 0)
            squares.addWithoutMerging(square);
    }
    g.setColour(kline::skinColour(colour_ids::klineSelectionMark));
    g.fillRectList(squares);
}

// ---- drawing functions -----------------------------------------------------------------------------

template <typename Model>
void CFormula_View<Model>::drawDrawing(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) {
    switch (item.drawing->kind) {
        case kline::drawIconKind: drawIcons(g, item); break;
        case kline::drawLineKind: drawStraightLine(g, item); break;
        case kline::polylineKind: drawPolyline(g, item); break;
        case kline::stickLineKind: drawSticklines(g, item, colour); break;
        case kline::drawTextKind: drawTexts(g, item); break;
        case kline::drawNumberKind: drawNumbers(g, item); break;
        case kline::vertLineKind: drawVerticalLines(g, item); break;
        case kline::partLineKind: drawPartLine(g, item); break;
        case kline::fillRegionKind:
        case kline::fillRegionExKind: drawFillRegion(g, item); break;
        case kline::kLineKind: drawKLines(g, item); break;
        case kline::gradientBackgroundKind: drawGradientBackground(g, item); break;
        case kline::slopeLineKind: drawSlopeLines(g, item); break;
        case kline::planeLineKind: drawPlaneLine(g, item); break;
        default: break;
    }
}

template <typename Model>
void CFormula_View<Model>::drawStyledSegment(juce::Graphics& g, juce::Line<float> line, float width, int style) const {
    static const float dash[] = {8.0f, 4.0f};
    static const float dot[] = {3.0f, 5.0f};
    static const float dashDot[] = {2.0f, 4.0f, 8.0f, 4.0f};
    switch (style) {
        case kline::lineDashStyle: g.drawDashedLine(line, dash, 2, width); break;
        case kline::lineDotStyle: g.drawDashedLine(line, dot, 2, width); break;
        case kline::lineDashDotStyle: g.drawDashedLine(line, dashDot, 4, width); break;
        default: g.drawLine(line, width); break;
    }
}

template <typename Model>
void CFormula_View<Model>::drawIcons(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    const juce::Image strip = loadEmbeddedSkinImage(kline::currentSkinStyle(), iconStripImage);
    const int s = strip.getHeight();
    if (!strip.isValid() || s <= 0)
        return;
    const int n = kline::checkedInt(d.d1, -1, 1000, -1) - 1;
    if (n < 0 || n >= strip.getWidth() / s)
        return;
    const juce::Image icon = strip.getClippedImage({n * s, 0, s, s});
    const auto plot = this->plotArea.toFloat();
    const float side = static_cast<float>(s);
    forEachDrawnBar(item, Thinning::flaggedBars, [&](int, const FormulaBarRecord& r) {
        float left = r.p1.x - side / 2, top = r.p1.y;
        switch (d.lineStyle) {
            case 0: left = r.p1.x; top = r.p1.y - side / 2; break;
            case -1: left = r.p1.x - this->barWidth / 2; top = r.p1.y - side; break;
            case -2: left = r.p1.x; top = r.p1.y; break;
            case -3: top = plot.getCentreY() - side / 2; break;  // ALIGN3: the pane's middle
            case -4: left = r.p1.x; top = plot.getY(); break;
            case -5: top = plot.getBottom() - side; break;        // ALIGN5: the pane's bottom
            default: break;
        }
        g.drawImage(icon, {left, top, side, side}, juce::RectanglePlacement::stretchToFit);
    });
}

template <typename Model>
void CFormula_View<Model>::drawStraightLine(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const Window w = visible(item);
    const FormulaBarRecord* ends[2] = {nullptr, nullptr};
    int found = 0;
    for (int i = w.begin; i <= w.end && found < 2; ++i)
        if (item.bars[static_cast<std::size_t>(i)].hasValue())
            ends[found++] = &item.bars[static_cast<std::size_t>(i)];
    if (found < 2)
        return;
    juce::Line<float> segment(ends[0]->p1, ends[1]->p1);
    if (d.d1 != 0 && !missingValue(d.d1)) {
        const float length = segment.getLength();
        // Coincident points give no direction to extend in.
        if (!(length > 0.0f))
            return;
        const auto plot = this->plotArea.toFloat();
        const float reach = plot.getTopLeft().getDistanceFrom(plot.getBottomRight());
        segment = juce::Line<float>(segment.getStart(), segment.getPointAlongLine(reach));
    }
    drawStyledSegment(g, segment, std::max(1.0f, d.thickness), d.lineStyle);
}

template <typename Model>
void CFormula_View<Model>::drawPolyline(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const float t = std::max(1.0f, d.thickness);
    const int last = visible(item).end;
    forEachDrawnBar(item, Thinning::flaggedBars, [&](int i, const FormulaBarRecord& r) {
        const FormulaBarRecord* next = i < last ? &item.bars[static_cast<std::size_t>(i + 1)] : nullptr;
        if (next != nullptr && next->hasValue())
            drawStyledSegment(g, {r.p1, next->p1}, t, d.lineStyle);
    });
}

template <typename Model>
void CFormula_View<Model>::drawSticklines(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) const {
    const formula::FormulaDraw& d = *item.drawing;
    const bool hollow = d.d1 >= 1;
    const float bw = this->barWidth;
    const Window w = visible(item);
    Thinner thin{firstBarX()};
    for (int i = w.begin; i <= w.end; ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!thin.use(r.p1.x) || !r.flag)
            continue;
        const float y1 = r.p1.y, y2 = r.p2.y;
        if (y1 == noRow || y2 == noRow)
            continue;
        double width = d.D.valueAt(i);
        if (width == -1)
            width = 10;
        // A width that is no number draws the thin line.
        const float e = missingValue(width) ? 0.0f : static_cast<float>(juce::jlimit(-1000.0, 1000.0, width));
        const float left = r.p1.x - bw / 2;
        const float sw = bw * e / 10.0f;
        const float pad = (bw - sw) / 2;
        if (e <= 1) {
            if (y1 < y2)
                g.drawVerticalLine(static_cast<int>(r.p1.x), y1, y2);
        } else if (std::abs(y1 - y2) < 0.05f) {
            g.drawLine(left + pad, y1, left + pad + sw, y1, d.thickness);
        } else {
            const auto box = juce::Rectangle<float>(juce::Point<float>(left + pad + std::max(sw, 1.0f), y2),
                                                    juce::Point<float>(left + pad, y1));
            if (hollow) {
                g.setColour(kline::skinColour(colour_ids::componentBackground));
                g.fillRect(box);
                g.setColour(colour);
                g.drawRect(box, 1.0f);
            } else {
                g.fillRect(box);
            }
        }
    }
}

template <typename Model>
void CFormula_View<Model>::drawTexts(juce::Graphics& g, const FormulaViewItem& item) const {
    // Formula texts are GBK, like every text of the formula language.
    const juce::String text = kline::fromGbk(item.drawing->text);
    g.setFont(font);
    const float width = font.getStringWidthFloat(text);
    const float height = font.getHeight();
    forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
        g.drawText(text, juce::Rectangle<float>(width, height).withCentre(r.p1), juce::Justification::centredBottom, true);
    });
}

template <typename Model>
void CFormula_View<Model>::drawNumbers(juce::Graphics& g, const FormulaViewItem& item) const {
    const juce::Font numberFont(18.0f);
    g.setFont(numberFont);
    const int precision = kline::checkedInt(item.drawing->d1, 0, maxPrecision, 0);
    const float height = numberFont.getHeight();
    forEachDrawnBar(item, Thinning::none, [&](int, const FormulaBarRecord& r) {
        if (r.p2.y == noRow)
            return;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, static_cast<double>(r.p2.y));
        const juce::String text(buffer);
        const float width = numberFont.getStringWidthFloat(text);
        g.drawText(text, juce::Rectangle<float>(width, height).withCentre({r.p1.x, r.p1.y - height / 2}),
                   juce::Justification::centred, true);
    });
}

template <typename Model>
void CFormula_View<Model>::drawVerticalLines(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const float t = std::max(1.0f, d.thickness);
    const auto plot = this->plotArea.toFloat();
    forEachDrawnBar(item, Thinning::flaggedBars, [&](int, const FormulaBarRecord& r) {
        drawStyledSegment(g, {r.p1.x, plot.getY(), r.p1.x, plot.getBottom()}, t, d.lineStyle);
    });
}

template <typename Model>
void CFormula_View<Model>::drawPartLine(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const juce::PathStrokeType stroke(std::max(1.0f, d.thickness));
    const Window w = visible(item);
    Thinner thin{firstBarX()};
    juce::Path path;
    const auto flush = [&] {
        if (!path.isEmpty())
            g.strokePath(path, stroke);
        path.clear();
    };
    for (int i = w.begin + 1; i <= w.end; ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!r.flag) {
            flush();
            continue;
        }
        if (!thin.use(r.p1.x))
            continue;
        const auto& before = item.bars[static_cast<std::size_t>(i - 1)];
        if (!r.hasValue() || !before.hasValue()) {
            flush();
            continue;
        }
        if (path.isEmpty())
            path.startNewSubPath(before.p1);
        path.lineTo(r.p1);
    }
    flush();
}

template <typename Model>
void CFormula_View<Model>::drawFillRegion(juce::Graphics& g, const FormulaViewItem& item) const {
    const Window w = visible(item);
    Thinner thin{firstBarX()};
    std::vector<const FormulaBarRecord*> run;
    bool anyFlagged = false;
    const auto fill = [&] {
        if (anyFlagged && !run.empty()) {
            juce::Path polygon;
            polygon.startNewSubPath(run.front()->p1);
            for (std::size_t k = 1; k < run.size(); ++k)
                if (run[k]->flag)
                    polygon.lineTo(run[k]->p1);
            for (auto it = run.rbegin(); it != run.rend(); ++it)
                polygon.lineTo((*it)->p2);
            polygon.closeSubPath();
            g.fillPath(polygon);
        }
        run.clear();
        anyFlagged = false;
    };
    for (int i = w.begin; i <= w.end; ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (r.p1.y == noRow || r.p2.y == noRow)
            continue;
        if (!r.flag) {
            fill();
            run.push_back(&r);
            continue;
        }
        if (!thin.use(r.p1.x))
            continue;
        run.push_back(&r);
        anyFlagged = true;
    }
    fill();
}

template <typename Model>
void CFormula_View<Model>::drawKLines(juce::Graphics& g, const FormulaViewItem& item) const {
    const juce::Colour rising = kline::skinColour(colour_ids::klineRisingCandle);
    const juce::Colour falling = kline::skinColour(colour_ids::klineFallingCandle);
    const float bw = this->barWidth;
    forEachDrawnBar(item, Thinning::allBars, [&](int i, const FormulaBarRecord& r) {
        const float yOpen = r.p1.y, yHigh = r.p2.y, yLow = r.p3.y, yClose = r.p4.y;
        if (yClose == noRow)
            return;
        // The colour and body style follow the chart's own bar; the body always spans this
        // output's open and close.
        const bool down = model->getBarDirection(i) < 0;
        g.setColour(down ? falling : rising);
        const int bodyStyle = down ? fallingStyle : risingStyle;
        const float top = std::min(yOpen, yClose), bottom = std::max(yOpen, yClose);
        const float x = r.p1.x;
        if (yHigh != noRow)
            g.drawLine(x, yHigh, x, top);
        if (yLow != noRow)
            g.drawLine(x, yLow, x, bottom);
        const juce::Rectangle<float> body(x - bw / 2, top, bw, bottom - top);
        if (bodyStyle == 1)
            g.drawRect(body, 1.0f);
        else if (bodyStyle == 2)
            g.fillRect(body);
    });
}

template <typename Model>
void CFormula_View<Model>::drawGradientBackground(juce::Graphics& g, const FormulaViewItem& item) const {
    if (item.bars.empty() || !item.bars.front().flag)
        return;
    const formula::FormulaDraw& d = *item.drawing;
    const auto toColour = [](double rgb) {
        const int c = kline::checkedInt(rgb, 0, 0xFFFFFF, 0);
        return juce::Colour(static_cast<juce::uint8>((c >> 16) & 0xFF), static_cast<juce::uint8>((c >> 8) & 0xFF),
                            static_cast<juce::uint8>(c & 0xFF), 0.5f);
    };
    const auto plot = this->plotArea.toFloat();
    const int direction = kline::checkedInt(d.d3, -1, 2, -1);
    if (direction == 0)
        g.setGradientFill(juce::ColourGradient(toColour(d.d1), plot.getX(), 0, toColour(d.d2), plot.getRight(), 0, false));
    else if (direction == 1)
        g.setGradientFill(juce::ColourGradient(toColour(d.d1), 0, plot.getY(), toColour(d.d2), 0, plot.getBottom(), false));
    else
        return;
    g.fillRect(plot);
}

template <typename Model>
void CFormula_View<Model>::drawSlopeLines(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (d.thickness < 0)
        return;
    const float t = std::max(1.0f, d.thickness);
    const int direction = kline::checkedInt(d.d1, -1, 3, 0);
    const float step = pitch();
    forEachDrawnBar(item, Thinning::none, [&](int, const FormulaBarRecord& r) {
        if (r.p2.y == noRow || r.p3.y == noRow || r.p4.y == noRow)
            return;
        const double price = r.p2.y, slope = r.p3.y;
        double length = r.p4.y;
        if (length == 0)
            length = this->plotArea.getWidth();
        const auto end = [&](double value, float x) {
            const float y = valueToY(value);
            if (y != noRow)
                drawStyledSegment(g, {r.p1, {x, y}}, t, d.lineStyle);
        };
        if (direction == 1 || direction == 2)
            end(price - slope * length, std::max(0.0f, r.p1.x - static_cast<float>(step * length)));
        if (direction != 1)
            end(price + slope * length, r.p1.x + static_cast<float>(step * length));
    });
}

template <typename Model>
void CFormula_View<Model>::drawPlaneLine(juce::Graphics& g, const FormulaViewItem& item) const {
    const formula::FormulaDraw& d = *item.drawing;
    if (item.bars.empty() || !item.bars.front().flag || d.thickness < 0)
        return;
    const auto& r = item.bars.front();
    if (r.p1.y == noRow || r.p3.y == noRow)
        return;
    g.drawLine(r.p1.y, r.p2.y, r.p3.y, r.p4.y, std::max(1.0f, d.thickness));
}

// ---- trading systems and selection conditions ---------------------------------------------------

template <typename Model>
double CFormula_View<Model>::tradePrice(int bar, int mode) const {
    switch (mode) {
        case 1: case 6: return model->getBarValue(bar, "KaiPanJia");
        case 2: case 7: return model->getBarValue(bar, "ZuiGaoJia");
        case 3: case 8: return model->getBarValue(bar, "ZuiDiJia");
        case 4: case 9: return model->getBarValue(bar, "ShouPanJia");
        case 0: case 5: {
            const double h = model->getBarValue(bar, "ZuiGaoJia");
            const double l = model->getBarValue(bar, "ZuiDiJia");
            const double c = model->getBarValue(bar, "ShouPanJia");
            if (missingValue(h) || missingValue(l) || missingValue(c))
                return -DBL_MAX;
            return (h + l + c) / 3;
        }
        default: return 0.0;
    }
}

template <typename Model>
void CFormula_View<Model>::drawSignalMark(juce::Graphics& g, juce::Point<float> p, int mark, juce::Colour colour) const {
    if (p.y == noRow)
        return;
    g.setColour(colour);
    juce::Path triangle;
    switch (mark) {
        case 0: g.drawArrow({p.x, p.y - 14, p.x, p.y}, 5, 10, 10); return;
        case 1: g.drawArrow({p.x, p.y + 14, p.x, p.y}, 5, 10, 10); return;
        case 2: case 3: triangle.addTriangle(p.x + 5, p.y + 5, p.x, p.y, p.x - 5, p.y + 5); break;
        case 4: case 5: triangle.addTriangle(p.x + 5, p.y - 5, p.x, p.y, p.x - 5, p.y - 5); break;
        case 6: triangle.addTriangle(p.x - 5, p.y + 5, p.x, p.y, p.x - 5, p.y - 5); break;
        case 14:
            g.drawLine(p.x, p.y, p.x, p.y + 20);
            triangle.addTriangle(p.x, p.y + 12, p.x + 10, p.y + 12, p.x, p.y + 2);
            g.fillEllipse(p.x - 1, p.y, 2, 2);
            break;
        default: return;
    }
    g.fillPath(triangle);
}

template <typename Model>
void CFormula_View<Model>::drawTradeSignals(juce::Graphics& g, const FormulaViewItem& item) const {
    const std::string& name = item.line->name;
    const char* anchor = name == "ENTERLONG" || name == "EXITSHORT" ? "ZuiDiJia" : "ZuiGaoJia";
    int mode = 5;
    std::uint32_t c = 255;
    if (const auto* trader = dynamic_cast<const formula::CTrader*>(model->getFormula().get())) {
        mode = trader->getSignalStyle(name);
        c = trader->getSignalColour(name);
    }
    const juce::Colour colour(static_cast<juce::uint8>(c & 0xFF), static_cast<juce::uint8>((c >> 8) & 0xFF),
                              static_cast<juce::uint8>((c >> 16) & 0xFF));
    const int mark = kline::signalMarkKind(name);
    const int bars = model->getBarCount();
    const formula::CDataArray& series = *item.line->data;
    const Window w = visible(item);
    for (int i = w.begin; i <= w.end; ++i) {
        const double v = series.valueAt(i);
        if (!(v >= 1.0) || v >= DBL_MAX)
            continue;
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        drawSignalMark(g, {r.p1.x, valueToY(model->getBarValue(i, anchor))}, mark, colour);
        if (mode >= 5) {
            // The trade happens at the next bar, which need not be visible; the newest bar has none.
            if (i + 1 < bars)
                drawSignalMark(g, {r.p1.x + pitch(), valueToY(tradePrice(i + 1, mode))}, 6, colour);
        } else {
            drawSignalMark(g, {r.p1.x, valueToY(tradePrice(i, mode))}, 6, colour);
        }
    }
}

template <typename Model>
void CFormula_View<Model>::drawSelectionFlags(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) const {
    const formula::CDataArray& series = *item.line->data;
    const Window w = visible(item);
    for (int i = w.begin; i <= w.end; ++i) {
        const double v = series.valueAt(i);
        if (v >= 1.0 && v < DBL_MAX)
            drawSignalMark(g, {item.bars[static_cast<std::size_t>(i)].p1.x, valueToY(model->getBarValue(i, "ZuiDiJia"))}, 14,
                           colour);
    }
}

// ---- hit test --------------------------------------------------------------------------------------

template <typename Model>
int CFormula_View<Model>::hitTest(juce::Point<float> p) const {
    if (this->dirty || items.empty() || pitch() <= 0)
        return -1;
    const int begin = model->getBeginIndex();
    const int visibleCount = model->getEndIndex() - begin + 1;
    const float offset = (p.x - static_cast<float>(this->plotArea.getX())) / pitch();
    if (offset < 0 || offset >= static_cast<float>(visibleCount))
        return -1;
    const int i = begin + static_cast<int>(offset);
    const float bottom = static_cast<float>(this->plotArea.getBottom());
    const auto near = [&](juce::Point<float> a, juce::Point<float> b) {
        juce::Point<float> onLine;
        return a.y != noRow && b.y != noRow && juce::Line<float>(a, b).getDistanceFromPoint(p, onLine) < hitDistance;
    };
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto& item = items[k];
        if (item.line == nullptr)
            continue;
        const FormulaBarRecord* r = recordAt(item, i);
        if (r == nullptr)
            continue;
        bool hit = false;
        switch (item.line->lineStyle) {
            case kline::stickStyle: hit = near(r->p1, {r->p1.x, bottom}); break;
            case kline::colourStickStyle: hit = near(r->p1, {r->p1.x, valueToY(0.0)}); break;
            case kline::volumeStickStyle:
                hit = r->hasValue() &&
                      juce::Rectangle<float>(r->p1.x - this->barWidth / 2, r->p1.y, this->barWidth, bottom - r->p1.y).contains(p);
                break;
            default: {
                // The line's newest bar has no segment to its right: only this line is passed over.
                const FormulaBarRecord* next = i + 1 <= model->getEndIndex() ? recordAt(item, i + 1) : nullptr;
                const FormulaBarRecord* before = i - 1 >= begin ? recordAt(item, i - 1) : nullptr;
                hit = (next != nullptr && near(r->p1, next->p1)) || (before != nullptr && near(before->p1, r->p1));
                break;
            }
        }
        if (hit)
            return static_cast<int>(k);
    }
    return -1;
}

template class CFormula_View<CFormula_Data>;
