/*
 * Computes vertical guide lines from one or two anchors and labels them with distances in bars. A
 * press starts placing, each drag rebuilds guideLines around the pointer, and the release adds the
 * last anchor; later paints rebuild the list from the anchors. In both cases the anchors' lines go
 * in first and buildGuideLines appends the derived ones. Each version of it checks the exact size
 * of the list and otherwise adds nothing, so the list must be cut back to the anchors' lines
 * before the call.
 */
#include "drawing/period_tools.h"

#include <climits>
#include <cmath>

#include "look/text/utf8.h"

CPeriod_Line::CPeriod_Line() {
    keyPointCount = 2;
    lineData->name = utf8("等周期线");
    lineData->Id = 37;
    lineData->font = juce::Font(15.0f, juce::Font::plain);
}

void CPeriod_Line::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    if (state == stateNew) {
        startPlacing(p);
    } else if (state == stateSelected) {
        pressSelected(p, resolved(p, false).position);
    }
}

void CPeriod_Line::startPlacing(juce::Point<float> pointer) {
    const KeyPoint first = resolved(pointer, false);
    appendAnchor(first);
    guideLines.clear();
    // The first line is its own origin and is labelled 0.
    guideLines.push_back(countGuide(firstAnchorLine(first.position), 0));
    changeState(statePlacing);
    repaint();
}

void CPeriod_Line::placeFirstAnchorOnly(juce::Point<float> pointer) {
    appendAnchor(resolved(pointer, false));
    changeState(statePlacing);
}

void CPeriod_Line::mouseDrag(const juce::MouseEvent& e) {
    const KeyPoint pointer = resolved(pointerOf(e), false);
    // A selected object gets the drag first; placing is tried only when dragSelected declines it.
    if (!dragSelected(pointer.position, pointer) && state == statePlacing)
        dragPlacing(pointer);
}

void CPeriod_Line::dragPlacing(const KeyPoint& pointer) {
    // Both are filled by startPlacing; without them there is no first line to measure from.
    if (lineData->KeyPoints.empty() || guideLines.empty())
        return;
    const auto n = barCount(anchorAt(0).x, pointer.position.x);
    keepFirstAndAppend(countGuide(parallelThrough(guideLines.front().line, pointer.position), n));
    buildGuideLines();
    repaint();
}

void CPeriod_Line::keepFirstAndAppend(const GuideLine& guide) {
    // Drops the previous drag's pointer line and all lines derived from it; with them left in,
    // buildGuideLines would find more than two lines and add none.
    guideLines.resize(1);
    guideLines.push_back(guide);
}

void CPeriod_Line::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing)
        releasePlacing(resolved(pointerOf(e), false));
    endRelease(e, false);
}

void CPeriod_Line::releasePlacing(KeyPoint pointer) {
    appendAnchor(pointer);
    finishPlacing();
}

void CPeriod_Line::paint(juce::Graphics& g) {
    const auto start = startPaint(g);
    if (start == PaintStart::skip)
        return;
    if (start == PaintStart::rebuild)
        rebuildFromAnchors();
    paintGuides(g);
    paintHandlesIfSelected(g);
}

void CPeriod_Line::rebuildFromAnchors() {
    guideLines.clear();
    const auto first = anchorAt(0), last = anchorAt(lineData->KeyPoints.size() - 1);
    guideLines.push_back(countGuide(verticalThrough(first), 0));
    guideLines.push_back(countGuide(parallelThrough(guideLines.front().line, last), barCount(first.x, last.x)));
    buildGuideLines();
}

void CPeriod_Line::paintGuides(juce::Graphics& g) { paintGuideLines(g, guideLines.size()); }

std::optional<juce::Point<float>> CPeriod_Line::guideLabelPlace(const GuideLine& guide) const {
    return juce::Point<float>(guide.line.getStartX() + 1.0f, static_cast<float>(getHeight() - 18));
}

void CPeriod_Line::buildGuideLines() {
    // The count has lost its sign, so zero means both anchors stand on the same bar. A count of 1
    // or more also means d spans at least half a bar step, which keeps the loops below advancing.
    if (guideLines.size() != 2 || !guideLines[1].value || *guideLines[1].value <= 0)
        return;
    // A copy, because push_back may move the vector's elements while this one is still in use.
    const GuideLine period = guideLines[1];
    const float x0 = guideLines[0].line.getStartX(), x1 = period.line.getStartX();
    const float d = x1 - x0, left = 0.0f, right = rightEdge();
    if (d > 0) {
        // The edge is tested before the step, so the last line can fall beyond it: x0 100, x1 150
        // and a right edge of 320 give lines at 200, 250, 300 and 350.
        for (float f = 0; x1 + f < right;) {
            f += d;
            // With the second anchor scrolled off to the left, steps are taken without adding
            // lines until the pane is reached.
            if (x1 + f < left)
                continue;
            guideLines.push_back({shiftedAcross(period.line, f), period.label, period.value});
        }
    } else if (d < 0) {
        for (float f = 0; x1 + f > left;) {
            f += d;
            if (x1 + f > right)
                continue;
            guideLines.push_back({shiftedAcross(period.line, f), period.label, period.value});
        }
    }
}

std::optional<float> CPeriod_Line::barStep() {
    float step = 0, gap = 0;
    barMetricsSignal(step, gap);
    // Written as a negation so that a NaN is refused too; if nothing answers the signal, step
    // stays 0 and is refused as well.
    if (!(step > 0) || !std::isfinite(step))
        return {};
    return step;
}

std::optional<int> CPeriod_Line::barCount(float xa, float xb) {
    const auto step = barStep();
    if (!step)
        return {};
    // Negative when xb lies to the right: xa 100, xb 180 and a step of 8 give -10.
    const float bars = std::round((xa - xb) / *step);
    // Checked before the cast, since converting a float beyond int's range is undefined; a tiny
    // step can produce one.
    if (!std::isfinite(bars) || std::abs(bars) >= static_cast<float>(INT_MAX / 2))
        return {};
    return static_cast<int>(bars);
}

GuideLine CPeriod_Line::countGuide(const juce::Line<float>& line, std::optional<int> count) {
    return signedCountGuide(line, count ? std::optional<int>(std::abs(*count)) : std::nullopt);
}

GuideLine CPeriod_Line::signedCountGuide(const juce::Line<float>& line, std::optional<int> count) {
    if (!count)
        return {line, "--", std::nullopt};
    return {line, juce::String(*count), *count};
}

juce::Line<float> CPeriod_Line::verticalThrough(juce::Point<float> p) const {
    // The second point, one pixel above, only gives the direction.
    return extendToBounds({p, p - juce::Point<float>(0.0f, 1.0f)});
}

juce::Line<float> CPeriod_Line::shiftedAcross(const juce::Line<float>& line, float dx) const {
    const juce::Point<float> by(dx, 0.0f);
    return extendToBounds({line.getStart() + by, line.getEnd() + by});
}

CFibonacci_Line::CFibonacci_Line() {
    lineData->name = utf8("斐波那契周期线");
    lineData->Id = 38;
}

void CFibonacci_Line::buildGuideLines() {
    if (guideLines.size() != 2 || !guideLines[1].value || *guideLines[1].value <= 0)
        return;
    static const int fibonacci[] = {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597};
    const int n = static_cast<int>(*guideLines[1].value);
    const auto period = guideLines[1].line;
    const float d = period.getStartX() - guideLines[0].line.getStartX();
    float g = 0;
    // Starts at index 2 so that the 1 is used once. g sums the gaps: with d 10, the second line at
    // x 110 and n 5, lines follow at 120, 140 and 170, labelled 5, 10 and 15, each the gap before
    // it and not the distance from the anchor.
    for (int i = 2; i < 18; ++i) {
        g += static_cast<float>(fibonacci[i]) * d;
        const float x = period.getStartX() + g;
        // Skips instead of stopping, as an early line may lie left of the pane and a later one
        // inside it.
        if (x < 0.0f || x > rightEdge())
            continue;
        const int bars = n * fibonacci[i];
        guideLines.push_back({shiftedAcross(period, g), juce::String(bars), bars});
    }
}

SymmetricLine::SymmetricLine() {
    lineData->name = utf8("对称线");
    lineData->Id = 44;
}

void SymmetricLine::buildGuideLines() {
    if (guideLines.size() != 2)
        return;
    const auto axis = guideLines[0].line;
    // With the axis at x 100 and the second line at 140, the mirrored line stands at 60.
    const auto mirrored = mirrorPoint(axis, guideLines[1].line.getStart());
    guideLines.push_back({parallelThrough(axis, mirrored), {}, std::nullopt});
}

FreePeriod::FreePeriod() {
    keyPointCount = 1;
    lineData->name = utf8("自由周期");
    lineData->Id = 41;
}

// No anchor is added on the press: the drag shows a line under the pointer, and the inherited
// releasePlacing adds the single anchor.
void FreePeriod::startPlacing(juce::Point<float>) { changeState(statePlacing); }

void FreePeriod::dragPlacing(const KeyPoint& pointer) {
    guideLines.clear();
    guideLines.push_back(countGuide(verticalThrough(pointer.position), 0));
    buildGuideLines();
    repaint();
}

void FreePeriod::rebuildFromAnchors() {
    guideLines.clear();
    guideLines.push_back(countGuide(verticalThrough(anchorAt(0)), 0));
    buildGuideLines();
}

void FreePeriod::buildGuideLines() {
    if (guideLines.size() != 1)
        return;
    // Without a bar step every square would stand on the anchor.
    const auto step = barStep();
    if (!step)
        return;
    const auto anchorLine = guideLines[0].line;
    const float x0 = anchorLine.getStartX();
    for (int root = 2; root <= 18; ++root) {
        const int bars = root * root;
        // Each distance is taken from the anchor, not from the line before: at x0 100 and a step
        // of 8, 4 bars give x 132, 9 give 172 and 16 give 228.
        const float dx = static_cast<float>(bars) * *step;
        if (x0 + dx < 0.0f || x0 + dx > rightEdge())
            continue;
        guideLines.push_back({shiftedAcross(anchorLine, dx), juce::String(bars), bars});
    }
}
