/*
 * Draws chart lines with parallel companions and lets the mouse place, select and reshape them.
 * While a line is being placed, the mouse handlers set its geometry directly; once its anchors are
 * stored, paint rebuilds the geometry from them, so hit tests and hovering measure against the
 * lines last derived. Regression and ray tools ask the chart for the bars between two ends, take a
 * fit, an extreme or a deviation from them, and shift the main line by it. Everything is in screen
 * pixels with y growing downward, so the highest price has the smallest y.
 */
#include "drawing/channel_tools.h"

#include <cmath>

#include "drawing/figure_lines.h"
#include "look/text/utf8.h"

using figure_lines::distanceTo;

namespace channel_geometry {

// The slope is the sum of co-deviations over the sum of squared x deviations, and a puts the line
// through (middleX, meanY). Closes at (0, 10), (10, 20), (20, 30) give meanY 20, middleX 10, sxy
// 200 and sxx 200, hence b = 1 and a = 20 - 10 = 10.
std::optional<Fit> fitCloses(const std::vector<CandleRecord>& bars) {
    if (bars.size() < 2)
        return std::nullopt;
    // x comes from the high point because it keeps the bar's centre; drawing the bar moves the
    // close point's x to the right edge of the body.
    const auto x = [&](std::size_t i) { return bars[i].points[CandleRecord::highPoint].x; };
    const auto y = [&](std::size_t i) { return bars[i].points[CandleRecord::closePoint].y; };
    const auto n = static_cast<float>(bars.size());
    float sumY = 0;
    for (std::size_t i = 0; i < bars.size(); ++i)
        sumY += y(i);
    const float meanY = sumY / n;
    // The middle of the range, not the mean of the x.
    const float middleX = (x(0) + x(bars.size() - 1)) / 2;
    // For evenly spaced bars the middle of the range equals the mean x, and this is the ordinary
    // least-squares slope. sxy does not depend on which x centre is used, since the y deviations
    // sum to zero, but sxx does.
    float sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        sxy += (y(i) - meanY) * (x(i) - middleX);
        sxx += (x(i) - middleX) * (x(i) - middleX);
    }
    // Zero when every bar stands at the same x; the slope would then be a division by zero.
    if (sxx == 0)
        return std::nullopt;
    const float b = sxy / sxx;
    return Fit{meanY - b * middleX, b};
}

// Finds the line's y at the point's x and moves both ends by the difference, so slope and end x
// stay as they were. For (0, 0)-(10, 10) and the point (4, 1) the crossing is 4, the shift -3 and
// the result (0, -3)-(10, 7). The point may lie beyond the ends, as the crossing is extrapolated.
std::optional<juce::Line<float>> shiftedThrough(const juce::Line<float>& line, juce::Point<float> point) {
    const auto s = line.getStart(), e = line.getEnd();
    if (s.x == e.x)
        return std::nullopt;
    const float crossing = s.y + (e.y - s.y) * (point.x - s.x) / (e.x - s.x);
    const juce::Point<float> shift(0, point.y - crossing);
    return juce::Line<float>(s + shift, e + shift);
}

}  // namespace channel_geometry

namespace {

// Both ends at (-1, -1) mean that there is no line yet; LinearRecusive::mouseUp puts this mark
// back after a press without a drag. It is a different mark from the one isEmptyLine tests.
bool isDrawn(const juce::Line<float>& line) {
    return !(line.getStart() == juce::Point<float>(-1, -1) && line.getEnd() == juce::Point<float>(-1, -1));
}

// Both ends at the origin are what channelThrough returns when it finds no channel.
bool isEmptyLine(const juce::Line<float>& line) { return line.getStart().isOrigin() && line.getEnd().isOrigin(); }

// Clears bars and asks the chart for those between the two points, the left one first.
void requestBars(CLine& line, std::vector<CandleRecord>& bars, juce::Point<float> a, juce::Point<float> b) {
    bars.clear();
    // Callers may pass the ends in either order; with equal x, a counts as the left one.
    auto left = a.x <= b.x ? a : b, right = a.x <= b.x ? b : a;
    line.barsBetweenSignal(left, right, bars);
}

// The hover reaches a band line within a pixel.
bool nearBand(const juce::Line<float>& upper, const juce::Line<float>& lower, juce::Point<float> p) {
    return distanceTo(upper, p) < 1 || distanceTo(lower, p) < 1;
}

// x is cut to a whole pixel, so 57.8 is drawn at 57.
void strokeVertical(juce::Graphics& g, float x, int height) {
    const auto at = static_cast<float>(static_cast<int>(x));
    g.drawLine(at, 0, at, static_cast<float>(height), 1.0f);
}

// The channel tools draw in yellow until a default style of the tool says otherwise; on a light
// skin that is the skin's own line colour of the same place among its nine.
void useBuiltInYellow(Line_Data& record) {
    record.madeWithSkinColour = line_style::yellowLineColour;
    record.Color = line_style::builtInLineColour(line_style::yellowLineColour);
}

}  // namespace

// ---- Parallel_Line, PriceRoute_Line -------------------------------------------------------------

Parallel_Line::Parallel_Line() {
    // Two anchors carry the main line and the third the parallel; mouseUp ends the placing when
    // the third is stored.
    keyPointCount = 3;
    lineData->name = utf8("平行线");
    lineData->Id = 5;
    useBuiltInYellow(*lineData);
}

void Parallel_Line::mouseMove(const juce::MouseEvent& e) {
    if (state == statePlacing && lineData->KeyPoints.size() < 3) {
        parallelLine = extendToBounds(parallelThrough(drawnLine, pointerOf(e)));
        repaint();
    }
    Straight_Line::mouseMove(e);
}

// Serves two releases of one placing. With one anchor stored, the release ends the drag: it fixes
// the main line, stores the second anchor and leaves the tool placing. The next release stores the
// third anchor and finishes. In any other situation the release is treated as a selecting click.
void Parallel_Line::mouseUp(const juce::MouseEvent& e) {
    auto& anchors = lineData->KeyPoints;
    if (state == statePlacing && anchors.size() < 3) {
        const KeyPoint anchor = resolved(pointerOf(e), true);
        if (anchors.size() == 1)
            drawnLine = extendToBounds({anchors.front()->position, anchor.position});
        appendAnchor(anchor);
        if (anchors.size() == 3)
            finishPlacing();
        else
            repaint();
    } else {
        selectOnClick();
    }
}

void Parallel_Line::deriveCompanions(const juce::Line<float>& segment, juce::Point<float> third) {
    parallelLine = extendToBounds(parallelThrough(segment, third));
}

void Parallel_Line::strokeCompanions(juce::Graphics& g) { strokeStyledPath(g, parallelLine); }

void Parallel_Line::paint(juce::Graphics& g) {
    const auto& anchors = lineData->KeyPoints;
    if (anchors.empty())
        return;
    g.setColour(drawnColour());
    // While placing, the lines are those the mouse handlers left. Afterwards they are derived anew
    // from the anchors at each paint, which also renews what hitTestLine measures against.
    if (state != statePlacing && anchors.size() == 3) {
        // One unplaced anchor hides the whole figure, since neither line could be derived reliably
        // from the rest.
        if (hasUnplacedAnchor())
            return;
        const juce::Line<float> segment(anchors[0]->position, anchors[1]->position);
        deriveCompanions(segment, anchors[2]->position);
        drawnLine = extendToBounds(segment);
    }
    strokeStyledPath(g, drawnLine);
    strokeCompanions(g);
    paintHandlesIfSelected(g);
}

bool Parallel_Line::hitTestLine(juce::Point<float> point) {
    const auto tolerance = static_cast<float>(hitTolerance);
    return distanceTo(drawnLine, point) <= tolerance || distanceTo(parallelLine, point) < tolerance;
}

// Parallel_Line's constructor has already run, so its three anchors and yellow remain and just the
// name and Id are replaced.
PriceRoute_Line::PriceRoute_Line() {
    lineData->name = utf8("价格通道线");
    lineData->Id = 6;
}

// Sets the mirror without a repaint of its own: Parallel_Line::mouseMove repaints under the same
// condition.
void PriceRoute_Line::mouseMove(const juce::MouseEvent& e) {
    if (state == statePlacing && lineData->KeyPoints.size() < 3)
        mirrorLine = extendToBounds(parallelThrough(drawnLine, mirrorPoint(drawnLine, pointerOf(e))));
    Parallel_Line::mouseMove(e);
}

// The second companion passes through the third anchor's mirror point, so the main line lies
// midway between the two.
void PriceRoute_Line::deriveCompanions(const juce::Line<float>& segment, juce::Point<float> third) {
    Parallel_Line::deriveCompanions(segment, third);
    mirrorLine = extendToBounds(parallelThrough(segment, mirrorPoint(segment, third)));
}

void PriceRoute_Line::strokeCompanions(juce::Graphics& g) {
    Parallel_Line::strokeCompanions(g);
    strokeStyledPath(g, mirrorLine);
}

bool PriceRoute_Line::hitTestLine(juce::Point<float> point) {
    return Parallel_Line::hitTestLine(point) ||
           distanceTo(mirrorLine, point) < static_cast<float>(hitTolerance);
}

// ---- LinearRecusive and its bands ------------------------------------------------------------

LinearRecusive::LinearRecusive() {
    lineData->name = utf8("线性回归线");
    lineData->Id = 52;
    useBuiltInYellow(*lineData);
}

// Replaces both ends by points on the fitted line at the centres of the first and last bar. With a
// = 10, b = 1 and bars from x 0 to 20 they become (0, 10) and (20, 30). Without a fit the ends
// stay as they were.
void LinearRecusive::fit() {
    const auto fitted = channel_geometry::fitCloses(bars);
    if (!fitted)
        return;
    const float firstX = bars.front().points[CandleRecord::highPoint].x;
    const float lastX = bars.back().points[CandleRecord::highPoint].x;
    const juce::Point<float> first(firstX, firstX * fitted->b + fitted->a), last(lastX, lastX * fitted->b + fitted->a);
    // Keep the side the user started from.
    if (regressionStart.x > regressionEnd.x) {
        // A drag from x 300 back to x 100 keeps its start on the right, so the start takes the
        // last bar.
        regressionStart = last;
        regressionEnd = first;
    } else {
        regressionStart = first;
        regressionEnd = last;
    }
}

void LinearRecusive::refit() {
    requestBars(*this, bars, regressionStart, regressionEnd);
    fit();
}

// -FLT_MAX marks an end that has not been set, as after a press without a drag. The old anchors
// are cleared first, so callers must have read what they need from them; the tool is left with
// exactly the two fitted ends.
bool LinearRecusive::commit() {
    const juce::Point<float> none(-FLT_MAX, -FLT_MAX);
    if (regressionStart == none || regressionEnd == none)
        return false;
    auto& anchors = lineData->KeyPoints;
    anchors.clear();
    appendAnchor(resolved(regressionStart, false));
    appendAnchor(resolved(regressionEnd, false));
    return true;
}

void LinearRecusive::mouseDown(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    if (state == stateNew) {
        if (!e.mods.isLeftButtonDown())
            return;
        // Nothing starts right of the last drawn bar.
        const KeyPoint pointer = located(p);
        if (pointer.Offset > 0)
            return;
        // The end stays unset until mouseDrag accepts a position, which is how commit tells a mere
        // click from a drag.
        regressionStart = pointer.position;
        changeState(statePlacing);
    } else if (state == stateSelected) {
        // Any button.
        pressSelected(p, p);
    }
}

void LinearRecusive::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = located(p);
    // Checked before any case, so beyond the last bar the line keeps its last accepted shape.
    if (pointer.Offset > 0)
        return;
    const auto& anchors = lineData->KeyPoints;
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        if (anchors.size() < 2)
            return;
        // Refitted to the bars of the new range, not translated; never to a negative x or
        // past the last bar.
        const auto step = p - lastDragPos;
        const auto start = anchors[0]->position + step, end = anchors[1]->position + step;
        // Both ends must stay in range, otherwise the step is refused as a whole rather than
        // shortening the line at the edge.
        if (start.x >= 0 && end.x >= 0 && located(start).Offset == 0 && located(end).Offset == 0) {
            regressionStart = start;
            regressionEnd = end;
            refit();
            commit();
            // Moves on with accepted steps alone: after a refused one the next step is still
            // measured from the last accepted position, so the line catches up with the pointer.
            lastDragPos = p;
        }
        dragging = true;
        repaint();
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        if (activeKeyPoint < 0 || anchors.size() < 2)
            return;
        // The end not held keeps its anchor's position as input, but its y changes too, because
        // the refit covers the whole new range.
        regressionStart = activeKeyPoint == 0 ? pointer.position : anchors[0]->position;
        regressionEnd = activeKeyPoint == 0 ? anchors[1]->position : pointer.position;
        refit();
        commit();
        dragging = true;
        repaint();
    } else if (state == statePlacing) {
        regressionEnd = pointer.position;
        refit();
        // There are no anchors before the release, so paint relies on this line for the preview.
        drawnLine = {regressionStart, regressionEnd};
        repaint();
    }
}

void LinearRecusive::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        if (commit()) {
            finishPlacing();
        } else {
            // Released without a drag: wait for a new press.
            drawnLine = {-1.0f, -1.0f, -1.0f, -1.0f};
            changeState(stateNew);
        }
    }
    release(e, false);
}

void LinearRecusive::paint(juce::Graphics& g) {
    const auto& anchors = lineData->KeyPoints;
    g.setColour(drawnColour());
    if (state != statePlacing && hasAllKeyPoints()) {
        if (anchors.front()->isUnplaced() || anchors.back()->isUnplaced())
            return;
        drawnLine = {anchors.front()->position, anchors.back()->position};
    }
    // Two upright lines mark the ends of the bar range while it is being chosen.
    if (state == statePlacing) {
        strokeVertical(g, drawnLine.getStartX(), getHeight());
        strokeVertical(g, drawnLine.getEndX(), getHeight());
    }
    if (!isDrawn(drawnLine))
        return;
    strokeStyledPath(g, drawnLine);
    // Comes after drawnLine is settled, because the companions are derived from it.
    paintCompanions(g);
    paintHandlesIfSelected(g);
}

LinearRecusiveBelt::LinearRecusiveBelt() {
    lineData->name = utf8("线性回归带");
    lineData->Id = 53;
}

void LinearRecusiveBelt::paintCompanions(juce::Graphics& g) {
    // Cleared first, so that after an early return hoverHit does not react to the band of an
    // earlier paint.
    hasBand = false;
    // Always from the bars drawn now: a line reaching left of the pane asks from the first
    // drawn bar, and no bar between the ends means no band.
    auto start = drawnLine.getStart(), end = drawnLine.getEnd();
    // A reference into the two local copies: the clamp alters what is requested from the chart,
    // while drawnLine keeps its real ends.
    auto& left = start.x <= end.x ? start : end;
    left.x = juce::jmax(0.0f, left.x);
    requestBars(*this, bars, start, end);
    if (bars.empty())
        return;
    // The search starts from the opposite extremes, the pane's bottom for the highest and its top
    // for the lowest, so bars inside the pane replace them. Highs at y 80, 60 and 75 leave 60.
    juce::Point<float> highest(static_cast<float>(getWidth()), static_cast<float>(getHeight())), lowest;
    for (const auto& bar : bars) {
        if (bar.points[CandleRecord::highPoint].y < highest.y)
            highest = bar.points[CandleRecord::highPoint];
        if (bar.points[CandleRecord::lowPoint].y > lowest.y)
            lowest = bar.points[CandleRecord::lowPoint];
    }
    // The bands pass through the extreme prices, not through the bars farthest from the line, so
    // on a sloping line another bar may still reach outside the band.
    const auto upper = channel_geometry::shiftedThrough(drawnLine, highest);
    const auto lower = channel_geometry::shiftedThrough(drawnLine, lowest);
    if (!upper || !lower)
        return;
    upperBandLine = *upper;
    lowerBandLine = *lower;
    hasBand = true;
    strokeStyledPath(g, upperBandLine);
    strokeStyledPath(g, lowerBandLine);
}

// Widens hovering alone; hitTestLine is not overridden, so it knows nothing of the band lines.
bool LinearRecusiveBelt::hoverHit(juce::Point<float> p) {
    return hitTestLine(p) || (hasBand && nearBand(upperBandLine, lowerBandLine, p));
}

RecusivePath::RecusivePath() {
    lineData->name = utf8("回归通道");
    lineData->Id = 54;
}

void RecusivePath::paintCompanions(juce::Graphics& g) {
    // Must run first: it settles hasBand and both band lines, which are continued below.
    LinearRecusiveBelt::paintCompanions(g);
    dashedLines.clear();
    // Each line continued from its end to the pane's diagonal length from its start.
    const float reach = getLocalBounds().toFloat().getTopLeft().getDistanceFrom(getLocalBounds().toFloat().getBottomRight());
    std::vector<juce::Line<float>> continued{drawnLine};
    if (hasBand) {
        continued.push_back(upperBandLine);
        continued.push_back(lowerBandLine);
    }
    for (const auto& line : continued)
        if (line.getLength() > 0)
            dashedLines.emplace_back(line.getEnd(), line.getPointAlongLine(reach));
    for (const auto& line : dashedLines)
        figure_lines::strokeDashed(g, line, lineData->Thick);
}

bool RecusivePath::hoverHit(juce::Point<float> p) {
    if (LinearRecusiveBelt::hoverHit(p))
        return true;
    for (const auto& line : dashedLines)
        if (distanceTo(line, p) < 1)
            return true;
    return false;
}

StandardDiffPath::StandardDiffPath() {
    lineData->name = utf8("标准差通道");
    lineData->Id = 55;
}

void StandardDiffPath::paintCompanions(juce::Graphics& g) {
    hasBand = false;
    requestBars(*this, bars, drawnLine.getStart(), drawnLine.getEnd());
    // The deviations keep their previous values here; hasBand tells whether the band belongs to
    // the current bars.
    if (bars.size() < 2)
        return;
    // Population deviations (divisor n) of the highs and of the lows about their own means.
    const auto n = static_cast<float>(bars.size());
    float sumHigh = 0, sumLow = 0;
    for (const auto& bar : bars) {
        sumHigh += bar.points[CandleRecord::highPoint].y;
        sumLow += bar.points[CandleRecord::lowPoint].y;
    }
    const float meanHigh = sumHigh / n, meanLow = sumLow / n;
    float squaresHigh = 0, squaresLow = 0;
    for (const auto& bar : bars) {
        const float h = meanHigh - bar.points[CandleRecord::highPoint].y;
        const float l = meanLow - bar.points[CandleRecord::lowPoint].y;
        squaresHigh += h * h;
        squaresLow += l * l;
    }
    // Pixels, not prices: highs at y 10 and 20 have mean 15 and squares 25 + 25, so the deviation
    // is the root of 50 / 2, which is 5.
    highDeviation = std::sqrt(squaresHigh / n);
    lowDeviation = std::sqrt(squaresLow / n);
    // The offsets are measured from the regression line, not from the mean high or low. Minus is
    // up on screen, and an equal shift of both ends keeps the lines parallel.
    upperBandLine = {drawnLine.getStart().translated(0, -highDeviation), drawnLine.getEnd().translated(0, -highDeviation)};
    lowerBandLine = {drawnLine.getStart().translated(0, lowDeviation), drawnLine.getEnd().translated(0, lowDeviation)};
    hasBand = true;
    strokeStyledPath(g, upperBandLine);
    strokeStyledPath(g, lowerBandLine);
}

bool StandardDiffPath::hoverHit(juce::Point<float> p) {
    return hitTestLine(p) || (hasBand && nearBand(upperBandLine, lowerBandLine, p));
}

// ---- AscendPath, DescendPath -----------------------------------------------------------------

AscendPath::AscendPath() {
    lineData->name = utf8("向上通道");
    lineData->Id = 56;
    useBuiltInYellow(*lineData);
}

void AscendPath::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = located(p);
    if (pointer.Offset >= 1)
        return;
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        const float stepX = p.x - lastDragPos.x;
        bool staysRight = true;
        // One anchor passing the left edge refuses the whole move: with anchors at x 30 and 200 a
        // step of -40 would put the first at -10.
        for (const auto& k : lineData->KeyPoints)
            staysRight = staysRight && k->position.x + stepX >= 0;
        if (staysRight)
            moveWholeLine(p);
        dragging = true;
        repaint();
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        if (pointer.position.x < 0 || activeKeyPoint < 0)
            return;
        replaceKeyPoint(activeKeyPoint, pointer);
        dragging = true;
        repaint();
    } else if (state == statePlacing && !lineData->KeyPoints.empty()) {
        // The second anchor is not stored yet, so the pointer stands in for it.
        deriveLines(lineData->KeyPoints.front()->position, pointer.position);
        repaint();
    }
}

// The channel is computed before the base line is extended, because its bars are those between the
// two ends; the extended ray would bring in bars beyond them. An empty channel is not extended, so
// that isEmptyLine still recognises it.
void AscendPath::deriveLines(juce::Point<float> start, juce::Point<float> end) {
    drawnLine = {start, end};
    channelLine = computeChannelLine(drawnLine);
    drawnLine = extendRay(drawnLine);
    if (!isEmptyLine(channelLine))
        channelLine = extendRay(channelLine);
}

void AscendPath::paint(juce::Graphics& g) {
    const auto& anchors = lineData->KeyPoints;
    if (anchors.empty())
        return;
    g.setColour(drawnColour());
    if (state != statePlacing && hasAllKeyPoints()) {
        if (anchors.front()->isUnplaced() || anchors.back()->isUnplaced())
            return;
        deriveLines(anchors.front()->position, anchors.back()->position);
    }
    if (isDrawn(drawnLine))
        strokeStyledPath(g, drawnLine);
    if (!isEmptyLine(channelLine))
        strokeStyledPath(g, channelLine);
    paintHandlesIfSelected(g);
}

// An empty channel line lies at the origin and is left out, so that it offers no target there.
bool AscendPath::hitTestLine(juce::Point<float> point) {
    const auto tolerance = static_cast<float>(hitTolerance);
    return distanceTo(drawnLine, point) <= tolerance ||
           (!isEmptyLine(channelLine) && distanceTo(channelLine, point) <= tolerance);
}

// The one step in which the two ray channels differ: deriveLines calls it, and DescendPath
// overrides it to use the lows.
juce::Line<float> AscendPath::computeChannelLine(juce::Line<float> base) { return channelThrough(base, true); }

// Picks the smallest y among the highs or the largest among the lows, then shifts the base through
// that point. Fewer than two bars or a vertical base give the empty line.
juce::Line<float> AscendPath::channelThrough(const juce::Line<float>& base, bool highest) {
    requestBars(*this, bars, base.getStart(), base.getEnd());
    if (bars.size() <= 1)
        return {};
    juce::Point<float> extreme = highest ? juce::Point<float>(static_cast<float>(getWidth()), static_cast<float>(getHeight()))
                                         : juce::Point<float>();
    for (const auto& bar : bars) {
        const auto p = bar.points[highest ? CandleRecord::highPoint : CandleRecord::lowPoint];
        if (highest ? p.y < extreme.y : p.y > extreme.y)
            extreme = p;
    }
    return channel_geometry::shiftedThrough(base, extreme).value_or(juce::Line<float>());
}

DescendPath::DescendPath() {
    lineData->name = utf8("向下通道");
    lineData->Id = 57;
}

juce::Line<float> DescendPath::computeChannelLine(juce::Line<float> base) { return channelThrough(base, false); }
