/*
 * Turns the outputs of one formula run into items holding a record per bar, and paints them or
 * tests clicks against them. Rows and columns are set apart: refresh, refreshNewest and
 * refreshAppended place rows when the run, window or range changes, while draw works out the bar
 * geometry and writes the columns at each paint. Row mapping goes through rows(), which reads the
 * pane's current range, so the range has to be read from the model before records are placed. The
 * placement last made is remembered in placed, and the two partial refreshes compare against it to
 * decide whether the old rows still hold. Hit tests rely on the columns and bar width left by the
 * last draw.
 */
#include "kline/indicator/formula_view.h"

#include <algorithm>
#include <cmath>

#include "look/skin/colour_ids.h"
#include "kline/indicator/skin_access.h"
#include "formula/formula.h"

namespace kline {

// The match is exact and case-sensitive, so EXITSHORT and an unknown name both end at 2.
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

using kline::isMissingValue;
using kline::noRow;

// In pixels; the comparison in hitTest is strict, so a distance of exactly 3 is a miss.
constexpr float hitDistance = 3.0f;

// The sign is tested before the cast to an unsigned index. The pointer holds only until the item's
// bars are resized.
const FormulaBarRecord* recordAt(const FormulaViewItem& item, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < item.bars.size() ? &item.bars[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

template <typename Model>
CFormula_View<Model>::CFormula_View(Model* m) : model(m) {}

// ---- mapping -------------------------------------------------------------------------------------

template <typename Model>
bool CFormula_View<Model>::rangeUsable() const {
    // A flat range, with both ends equal, still counts as usable. A NaN at either end fails the
    // last comparison.
    return !isMissingValue(this->maxValue) && !isMissingValue(this->minValue) && this->minValue <= this->maxValue;
}

// Built anew on each call from the pane's range, plot and coordinate type, so a change of any of
// them shows in the next mapping without a cache to reset.
template <typename Model>
kline::FormulaRows CFormula_View<Model>::rows() const {
    return kline::FormulaRows(this->plotArea.toFloat(), this->maxValue, this->minValue,
                              this->coordinateType == kline::logarithmicCoordinates, rangeUsable());
}

// May return noRow, for instance for 0 on a logarithmic pane; callers test for it before they
// draw.
template <typename Model>
float CFormula_View<Model>::valueToY(double value) const {
    return rows().rowOf(value);
}

// Writes the column of the visible bars only; records outside the window keep whatever x they had.
// With a window starting at bar 10, firstX 4 and a step of 8, bar 12 gets x = 4 + 2 * 8 = 20.
template <typename Model>
void CFormula_View<Model>::setBarX(float firstX, std::vector<FormulaBarRecord>& records) const {
    const int begin = model->getBeginIndex();
    // An output can have fewer records than the window has bars; with no records the end is -1 and
    // the loop does not run.
    const int end = std::min(model->getEndIndex(), static_cast<int>(records.size()) - 1);
    const float step = pitch();
    // Only the loop start is clamped to 0; the offset is still counted from begin, so the columns
    // stay right if begin is negative.
    for (int i = std::max(begin, 0); i <= end; ++i) {
        const float x = firstX + static_cast<float>(i - begin) * step;
        auto& r = records[static_cast<std::size_t>(i)];
        r.p1.x = r.p2.x = r.p3.x = r.p4.x = x;
    }
}

template <typename Model>
juce::Colour CFormula_View<Model>::outputColour(const FormulaViewItem& item) const {
    // An output without a colour of its own reports -DBL_MAX and takes one of nine skin colours in
    // turn: output 9 gets the same one as output 0.
    const double argb = model->getOutputValue(item.outputIndex, 0, "Color");
    if (argb <= -DBL_MAX)
        return kline::skinColour(colour_ids::formulaLine1 + item.outputIndex % 9);
    // The value is a packed ARGB number carried in a double, which holds 32 bits exactly.
    return juce::Colour(static_cast<juce::uint32>(argb));
}

// ---- items and records ---------------------------------------------------------------------------

template <typename Model>
bool CFormula_View<Model>::prepareItems() {
    if (model == nullptr)
        return false;
    // Nothing has been marked changed since the last build, so the items and their rows stand.
    if (!this->dirty)
        return true;
    // Cleared before the results are looked at: a run without outputs is not examined again until
    // something sets the flag.
    this->dirty = false;
    // Has to come before placer(), which maps rows with these two values.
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
    const kline::FormulaRecordPlacer records = placer();
    // A model without a formula is painted as an indicator.
    const int type = model->getFormula() ? model->getFormula()->getType() : formula::kIndicatorType;
    int k = 0;
    for (const auto& result : results) {
        FormulaViewItem item;
        item.formulaType = type;
        item.outputIndex = k++;
        // An output with neither a drawing nor a valid line value gets no item. The index was
        // already advanced above, so later items keep their place in the results: if output 1 of
        // three is dropped, the items hold output indexes 0 and 2.
        if (result.draw == nullptr && (result.line == nullptr || result.line->data->firstValid() < 0))
            continue;
        // Taken only after the skip above, so a dropped output does not use up a vector.
        if (nextSpare < spare.size())
            item.bars = std::move(spare[nextSpare++]);
        if (result.draw != nullptr) {
            item.drawing = result.draw;
            records.placeDrawing(item, 0, -1);
        } else {
            item.line = result.line;
        }
        items.push_back(std::move(item));
    }
    // Frees the vectors no item took; the outer vector keeps its capacity for the next run.
    spare.clear();
    placeLineOutputs();
    // Recorded last, once the rows are placed, as the state the next partial refresh is compared
    // with.
    placed = wanted();
    return true;
}

// Takes a snapshot of the plot, rows and window; make a new one after any of them changes.
template <typename Model>
kline::FormulaRecordPlacer CFormula_View<Model>::placer() const {
    return kline::FormulaRecordPlacer(this->plotArea, rows(), model->getBeginIndex(), model->getEndIndex());
}

// Every bar gets a record; only the visible ones are placed (a window change places its bars
// through rescale), so a run over many bars costs the window's mapping, not the history's. A
// line reads nothing of a record but its point, whose row is placed here and whose column the
// drawing sets: records kept from an earlier run need no clearing.
template <typename Model>
void CFormula_View<Model>::placeLineOutputs() {
    const kline::FormulaRecordPlacer records = placer();
    for (auto& item : items) {
        if (item.line == nullptr || item.line->data->firstValid() < 0)
            continue;
        const auto count = static_cast<std::size_t>(std::max(item.line->data->count(), 0));
        // Room for the pushes to come: appended bars do not move the records.
        formula::reserveForPushes(item.bars, count);
        item.bars.resize(count);
        records.placeLine(item, model->getBeginIndex(), model->getEndIndex());
    }
}

// Reads the range into its own copy and leaves maxValue and minValue alone, so a partial refresh
// that gives up has not changed the pane's scale.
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

// The range is compared for exact equality on purpose: the slightest change of scale moves the
// rows of the old bars too. The run number must be the very next one, because a missed run may
// have changed other bars: after run 7, run 8 passes and run 9 does not.
template <typename Model>
bool CFormula_View<Model>::nextRunOfSamePlacement(const Placement& now) const {
    return !this->dirty && now.run == placed.run + 1 && now.max == placed.max && now.min == placed.min &&
           now.plot == placed.plot && now.coordinates == placed.coordinates;
}

// Does not read the range itself; both callers first check that it is the one last placed. On
// false, items earlier in the list may already hold the new run's series while placed still
// describes the old one, so a whole refresh must follow.
template <typename Model>
bool CFormula_View<Model>::placeRunBars(int from, int to) {
    const formula::CResults& results = model->getResults();
    const kline::FormulaRecordPlacer records = placer();
    for (auto& item : items) {
        // The items hold the run's outputs: take the new run's series in their place.
        if (static_cast<std::size_t>(item.outputIndex) >= results.size())
            return false;
        const auto& result = results.at(static_cast<std::size_t>(item.outputIndex));
        if (item.line != nullptr) {
            if (result.line == nullptr)
                return false;
            item.line = result.line;
            // Adds the record of an appended bar and keeps those before it; when only the newest
            // bar changed, the size stays the same.
            item.bars.resize(static_cast<std::size_t>(std::max(item.line->data->count(), 0)));
            records.placeLine(item, from, to);
        } else if (item.drawing != nullptr) {
            if (result.draw == nullptr)
                return false;
            item.drawing = result.draw;
            // A drawing has one record for each value of its A series.
            item.bars.resize(static_cast<std::size_t>(std::max(item.drawing->A.count(), 0)));
            records.placeDrawing(item, from, to);
        }
    }
    return true;
}

// Places rows only; the columns, which shift for the whole window, are written by the next draw.
template <typename Model>
bool CFormula_View<Model>::refreshAppended() {
    if (model == nullptr || model->getRunChange() != CFormula_Data::RunChange::newBarAppended)
        return false;
    // With bars 100 to 199 placed and a window of 101 to 200 now, only bars 199 and 200 are
    // placed. A window starting before 100 would uncover bars that never got a row, so it is
    // refused. The bars are placed last in the condition, after the checks have passed.
    const Placement now = wanted();
    // The rows of the bars still in the window stay; the old newest bar and the new one are placed.
    if (!nextRunOfSamePlacement(now) || now.window.end != placed.window.end + 1 || now.window.begin < placed.window.begin ||
        !placeRunBars(placed.window.end, now.window.end))
        return false;
    // Only advanced on success; a failed attempt leaves the old placement, so the next comparison
    // does not trust half-placed items.
    placed = now;
    return true;
}

// Maps the window again for the existing items without taking new outputs from the model. With an
// unusable range it returns early, leaving both the rows and placed as they were.
template <typename Model>
void CFormula_View<Model>::rescale() {
    if (!rangeUsable())
        return;
    const int begin = model->getBeginIndex();
    const int end = model->getEndIndex();
    const kline::FormulaRecordPlacer records = placer();
    for (auto& item : items) {
        if (item.line != nullptr)
            records.placeLine(item, begin, end);
        else if (item.drawing != nullptr)
            records.placeDrawing(item, begin, end);
    }
    placed = wanted();
}

template <typename Model>
bool CFormula_View<Model>::refresh() {
    if (model == nullptr)
        return false;
    // New results need new items; otherwise a fresh range and new rows are enough.
    if (model->isResultsChanged()) {
        this->dirty = true;
        return prepareItems();
    }
    // Must precede rescale, which maps with these members.
    model->getRange(this->maxValue, this->minValue);
    rescale();
    return true;
}

template <typename Model>
juce::Rectangle<int> CFormula_View<Model>::refreshNewest() {
    if (model == nullptr || model->getRunChange() != CFormula_Data::RunChange::newestBarOnly)
        return {};
    // Unlike refreshAppended, this needs the window to be identical. The pitch is the one the last
    // draw computed, as the returned area is measured with it.
    const Placement now = wanted();
    if (!nextRunOfSamePlacement(now) || !(now.window == placed.window) || pitch() <= 0)
        return {};
    const int newest = now.window.end;
    if (!placeRunBars(newest, newest))
        return {};
    placed = now;
    // The newest bar's column and the segment that joins it to the bar before.
    const float x = firstBarX() + static_cast<float>(newest - now.window.begin) * pitch();
    // Reaches back over the bar before as well, with 2 pixels to spare. With the plot at 0, a bar
    // width of 6 and a gap of 2, bar 99 of a window from 0 has x = 3 + 99 * 8 = 795, so left = 795
    // - 8 - 3 - 2 = 782, while the bar before starts at 784.
    const float left = x - pitch() - this->barWidth / 2.0f - 2.0f;
    const auto plot = this->plotArea.toFloat();
    // Rounds outward so that partly covered pixels are repainted, then keeps within the painter's
    // area.
    return juce::Rectangle<float>(left, plot.getY(), plot.getRight() - left, plot.getHeight())
        .getSmallestIntegerContainer()
        .getIntersection(this->area);
}

// ---- drawing ---------------------------------------------------------------------------------------

template <typename Model>
void CFormula_View<Model>::draw(juce::Graphics& g) {
    if (!prepareItems())
        return;
    // Sets barWidth and gap, from which pitch() and firstBarX() follow, so it has to run before
    // the frame is filled.
    computeBarGeometry(this->plotArea.getWidth(), model->getCount(), model->isAtNewest(), this->barWidth, this->gap);
    if (pitch() <= 0)
        return;
    const int begin = model->getBeginIndex();
    // The two zeros are the drawing limits, which are replaced below from the clip.
    Frame f{this->plotArea, this->barWidth, pitch(), begin, model->getEndIndex(), 0, 0, rows()};
    // Bars outside the clip (with one bar of margin for the segments that reach in) are not drawn.
    const auto clip = g.getClipBounds().toFloat();
    const float plotX = static_cast<float>(this->plotArea.getX());
    // With the plot at 0, a pitch of 8, a window from bar 100 and a clip from 80 to 120, the
    // limits are 100 + 10 - 1 = 109 and 100 + 15 + 1 = 116. They can fall outside the window, so
    // the loops also keep to the visible bars.
    f.drawFrom = begin + static_cast<int>(std::floor((clip.getX() - plotX) / pitch())) - 1;
    f.drawTo = begin + static_cast<int>(std::ceil((clip.getRight() - plotX) / pitch())) + 1;
    const kline::FormulaDrawingPainter drawings(
        f, [this](int i) { return model->getBarDirection(i); }, fallingStyle, risingStyle, font);
    const float firstX = firstBarX();
    for (auto& item : items) {
        // Columns are written at each paint because placing records sets rows only, and both a new
        // window and a new bar width move them.
        setBarX(firstX, item.bars);
        const juce::Colour colour = outputColour(item);
        if (item.line != nullptr) {
            switch (item.formulaType) {
                case formula::kIndicatorType:
                    formulaType = item.formulaType;
                    drawLine(g, f, item, colour);
                    break;
                case formula::kSelectorType:
                    formulaType = item.formulaType;
                    drawSelectionFlags(g, f, item, colour);
                    break;
                case formula::kTraderType:
                    formulaType = item.formulaType;
                    drawTradeSignals(g, f, item);
                    break;
                default:
                    break;
            }
        } else if (item.drawing != nullptr) {
            // The same rule as for lines: a type outside 0 to 2 leaves the last painted type
            // unchanged.
            if (item.formulaType >= 0 && item.formulaType <= 2)
                formulaType = item.formulaType;
            g.setColour(colour);
            drawings.paint(g, item, colour);
        }
    }
}

template <typename Model>
void CFormula_View<Model>::drawLine(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, juce::Colour colour) {
    // Each pattern alternates drawn and blank lengths in pixels; the count passed with it below
    // must equal the array's length.
    static const float dash[] = {8.0f, 4.0f};
    static const float dot[] = {2.0f, 4.0f};
    static const float dashDot[] = {2.0f, 4.0f, 8.0f, 4.0f};
    g.setColour(colour);
    switch (item.line->lineStyle) {
        case kline::stickStyle: drawSticks(g, f, item); break;
        case kline::colourStickStyle: drawColourSticks(g, f, item); break;
        case kline::volumeStickStyle: drawVolumeSticks(g, f, item); break;
        case kline::lineStickStyle:
            drawPlainLine(g, f, item);
            drawSticks(g, f, item);
            break;
        case kline::crossDotStyle:
        case kline::circleDotStyle:
        case kline::pointDotStyle: drawDots(g, f, item, item.line->lineStyle); break;
        case kline::lineDashStyle: drawDashedLine(g, f, item, dash, 2); break;
        case kline::lineDotStyle: drawDashedLine(g, f, item, dot, 2); break;
        case kline::lineDashDotStyle: drawDashedLine(g, f, item, dashDot, 4); break;
        default: drawPlainLine(g, f, item); break;
    }
    // Painted after the line so that the marks lie on top of it.
    if (this->selected)
        drawSelectionMarks(g, f, item);
}

// Collects neighbouring points into one path and strokes it when a missing value or the end is
// reached. Values at bars 1 to 3 and 5 to 8 with none at 4 give two strokes and a gap between
// them.
template <typename Model>
void CFormula_View<Model>::drawPlainLine(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const {
    // A single bar makes no line, and a negative thickness hides it; thicknesses from 0 up to 1
    // are drawn 1 pixel wide.
    if (item.bars.size() < 2 || item.line->thickness < 0)
        return;
    const juce::PathStrokeType stroke(std::max(1.0f, item.line->thickness));
    const Window w = f.visible(item);
    Frame::Thinner thin{f.firstBarX()};
    juce::Path run;
    bool open = false;
    // Starts at the window's first bar, not at drawFrom, and asks the thinner before testing the
    // limit: the thinner carries state from bar to bar, so the choice of bars must not depend on
    // the clip.
    for (int i = w.begin; i <= std::min(w.end, f.drawTo); ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!thin.use(r.p1.x) || i < f.drawFrom)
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
    // Strokes the last run, which no missing value has closed.
    if (open)
        g.strokePath(run, stroke);
}

template <typename Model>
void CFormula_View<Model>::drawSticks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const {
    const float bottom = static_cast<float>(this->plotArea.getBottom());
    f.forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
        // A value on or below the plot's bottom edge has no stick.
        if (r.p1.y < bottom)
            g.drawVerticalLine(static_cast<int>(r.p1.x), r.p1.y, bottom);
    });
}

template <typename Model>
void CFormula_View<Model>::drawColourSticks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const {
    // The sticks grow from the row of 0. A logarithmic pane has no such row, and then nothing is
    // drawn.
    const float zero = valueToY(0.0);
    if (zero == noRow)
        return;
    const juce::Colour up = kline::skinColour(colour_ids::klineRise);
    const juce::Colour down = kline::skinColour(colour_ids::klineFall);
    f.forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
        const int x = static_cast<int>(r.p1.x);
        // Rows grow downward, so a row at or above zero's belongs to a value of 0 or more. The
        // ends are swapped in the other branch to keep the upper one first: with zero at 150, a
        // row of 120 gives 120 to 150 and a row of 180 gives 150 to 180.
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
void CFormula_View<Model>::drawVolumeSticks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const {
    const float bottom = static_cast<float>(this->plotArea.getBottom());
    const juce::Colour rising = kline::skinColour(colour_ids::klineRisingCandle);
    const juce::Colour falling = kline::skinColour(colour_ids::klineFallingCandle);
    f.forEachDrawnBar(item, Thinning::allBars, [&](int i, const FormulaBarRecord& r) {
        const juce::Rectangle<float> box(r.p1.x - this->barWidth / 2.0f, r.p1.y, this->barWidth, bottom - r.p1.y);
        // Only a falling bar is filled; an unchanged one is outlined like a rising one.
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
void CFormula_View<Model>::drawDots(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, int style) const {
    const float thickness = item.line->thickness;
    // Point dots have a fixed size of 2 pixels and ignore the thickness, so a negative one does
    // not hide them.
    if (style != kline::pointDotStyle && thickness < 0)
        return;
    const float t = std::max(1.0f, thickness);
    float h = this->barWidth / 2.0f;
    // Half the mark's size, held between 2 and 8 pixels: a bar width of 10 gives 5, a width of 3
    // gives 2 and a width of 40 gives 8.
    h = h > 8.0f ? 8.0f : h <= 2.0f ? 2.0f : h;
    f.forEachDrawnBar(item, Thinning::allBars, [&](int, const FormulaBarRecord& r) {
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

// Draws each pair of neighbouring bars as a line of its own, so the dash pattern starts afresh at
// every segment, and a missing value at either end leaves the segment out.
template <typename Model>
void CFormula_View<Model>::drawDashedLine(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, const float* dashes,
                                          int dashCount) const {
    if (item.line->thickness < 0)
        return;
    const float t = std::max(1.0f, item.line->thickness);
    const Window w = f.visible(item);
    Frame::Thinner thin{f.firstBarX()};
    for (int i = w.begin; i <= std::min(w.end, f.drawTo); ++i) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        // The window's first bar has no predecessor to join, and when it is bar 0 the index before
        // it would be invalid. The thinner is still asked first so that it sees that bar.
        if (!thin.use(r.p1.x) || i == w.begin || i < f.drawFrom)
            continue;
        const auto& before = item.bars[static_cast<std::size_t>(i - 1)];
        if (r.hasValue() && before.hasValue())
            g.drawDashedLine(juce::Line<float>(before.p1, r.p1), dashes, dashCount, t);
    }
}

template <typename Model>
void CFormula_View<Model>::drawSelectionMarks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const {
    juce::RectangleList<float> squares;
    const Window w = f.visible(item);
    // Marks every fourth bar counted from the window's start: a window from 10 to 20 gets squares
    // at 10, 14 and 18.
    for (int i = w.begin; i <= w.end; i += 4) {
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        if (!r.hasValue())
            continue;
        const juce::Rectangle<float> square(r.p1.x - 2.5f, r.p1.y - 2.5f, 5.0f, 5.0f);
        // Leaves out squares that cross the left edge or lie wholly above the top.
        if (square.getX() >= 0 && square.getBottom() >= 0)
            squares.addWithoutMerging(square);
    }
    g.setColour(kline::skinColour(colour_ids::klineSelectionMark));
    g.fillRectList(squares);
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
            // Checked before averaging, since a missing value mixed into the sum would no longer
            // be recognised as missing. Prices of 12, 9 and 10.5 give 31.5 / 3 = 10.5.
            if (isMissingValue(h) || isMissingValue(l) || isMissingValue(c))
                return -DBL_MAX;
            return (h + l + c) / 3;
        }
        default: return 0.0;
    }
}

// The point is the tip of the arrows and triangles, and the top of the pole for mark 14. Rows grow
// downward, so mark 0 comes from above and points down, mark 1 comes from below and points up, and
// mark 6 lies left of the point and points right.
template <typename Model>
void CFormula_View<Model>::drawSignalMark(juce::Graphics& g, juce::Point<float> p, int mark, juce::Colour colour) const {
    if (p.y == noRow)
        return;
    g.setColour(colour);
    juce::Path triangle;
    switch (mark) {
        // Arrows are painted directly and return, as there is no path to fill.
        case 0: g.drawArrow({p.x, p.y - 14, p.x, p.y}, 5, 10, 10); return;
        case 1: g.drawArrow({p.x, p.y + 14, p.x, p.y}, 5, 10, 10); return;
        case 2: case 3: triangle.addTriangle(p.x + 5, p.y + 5, p.x, p.y, p.x - 5, p.y + 5); break;
        case 4: case 5: triangle.addTriangle(p.x + 5, p.y - 5, p.x, p.y, p.x - 5, p.y - 5); break;
        case 6: triangle.addTriangle(p.x - 5, p.y + 5, p.x, p.y, p.x - 5, p.y - 5); break;
        case 14:
            // A pole 20 pixels long hanging from the point, with the flag on its right side.
            g.drawLine(p.x, p.y, p.x, p.y + 20);
            triangle.addTriangle(p.x, p.y + 12, p.x + 10, p.y + 12, p.x, p.y + 2);
            g.fillEllipse(p.x - 1, p.y, 2, 2);
            break;
        default: return;
    }
    g.fillPath(triangle);
}

// Paints two marks per signal: one at the signal bar, at its ZuiDiJia or ZuiGaoJia depending on
// the name, and a mark 6 at the trade price.
template <typename Model>
void CFormula_View<Model>::drawTradeSignals(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const {
    const std::string& name = item.line->name;
    const char* anchor = name == "ENTERLONG" || name == "EXITSHORT" ? "ZuiDiJia" : "ZuiGaoJia";
    // These defaults stay in force when the formula is not a CTrader or there is none, as the cast
    // of a null pointer gives null.
    int mode = 5;
    std::uint32_t c = 255;
    if (const auto* trader = dynamic_cast<const formula::CTrader*>(model->getFormula().get())) {
        mode = trader->getSignalStyle(name);
        c = trader->getSignalColour(name);
    }
    // Red is in the lowest byte here, unlike the ARGB value in outputColour: 255 gives pure red.
    const juce::Colour colour(static_cast<juce::uint8>(c & 0xFF), static_cast<juce::uint8>((c >> 8) & 0xFF),
                              static_cast<juce::uint8>((c >> 16) & 0xFF));
    const int mark = kline::signalMarkKind(name);
    const int bars = model->getBarCount();
    const formula::CDataArray& series = *item.line->data;
    const Window w = f.visible(item);
    for (int i = w.begin; i <= w.end; ++i) {
        const double v = series.valueAt(i);
        // Written as a negated comparison so that NaN is skipped too; DBL_MAX is not taken as a
        // signal either.
        if (!(v >= 1.0) || v >= DBL_MAX)
            continue;
        const auto& r = item.bars[static_cast<std::size_t>(i)];
        drawSignalMark(g, {r.p1.x, valueToY(model->getBarValue(i, anchor))}, mark, colour);
        // Mode 7 on a signal at bar 20 reads ZuiGaoJia of bar 21 and draws one pitch to the right;
        // mode 2 reads and draws at bar 20 itself.
        if (mode >= 5) {
            // The trade happens at the next bar, which need not be visible; the newest bar has none.
            if (i + 1 < bars)
                drawSignalMark(g, {r.p1.x + pitch(), valueToY(tradePrice(i + 1, mode))}, 6, colour);
        } else {
            drawSignalMark(g, {r.p1.x, valueToY(tradePrice(i, mode))}, 6, colour);
        }
    }
}

// Uses the signal threshold of drawTradeSignals, but hangs a single flag mark from the row of the
// bar's ZuiDiJia.
template <typename Model>
void CFormula_View<Model>::drawSelectionFlags(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, juce::Colour colour) const {
    const formula::CDataArray& series = *item.line->data;
    const Window w = f.visible(item);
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
    // While the items are dirty, their rows belong to an earlier run, so nothing can be hit.
    if (this->dirty || items.empty() || pitch() <= 0)
        return -1;
    const int begin = model->getBeginIndex();
    const int visibleCount = model->getEndIndex() - begin + 1;
    const float offset = (p.x - static_cast<float>(this->plotArea.getX())) / pitch();
    // Tested before the cast to int: an offset of -0.5 would be cut to 0 and taken for the first
    // bar.
    if (offset < 0 || offset >= static_cast<float>(visibleCount))
        return -1;
    // With the plot at 50 and a pitch of 8, a click at x = 74 has offset 3 and falls on the fourth
    // visible bar.
    const int i = begin + static_cast<int>(offset);
    const float bottom = static_cast<float>(this->plotArea.getBottom());
    // A segment with an end that has no row was never drawn, so it cannot be hit.
    const auto near = [&](juce::Point<float> a, juce::Point<float> b) {
        juce::Point<float> onLine;
        return a.y != noRow && b.y != noRow && juce::Line<float>(a, b).getDistanceFromPoint(p, onLine) < hitDistance;
    };
    // The first matching line in output order wins where lines overlap. Drawing functions are
    // passed over.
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
                // Neighbours must lie inside the window, because setBarX gives no current column
                // to bars outside it. Both sides are tried, as the bar's point lies inside its
                // column and the click can be on either side of it.
                const FormulaBarRecord* before = i - 1 >= begin ? recordAt(item, i - 1) : nullptr;
                hit = (next != nullptr && near(r->p1, next->p1)) || (before != nullptr && near(before->p1, r->p1));
                break;
            }
        }
        // This is the position in items, which can differ from outputIndex when an output was
        // skipped.
        if (hit)
            return static_cast<int>(k);
    }
    return -1;
}

// The member bodies are in this source file, so a view over another model type needs its own
// instantiation here to link.
template class CFormula_View<CFormula_Data>;
