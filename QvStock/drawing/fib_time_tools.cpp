/*
 * Computes the guide lines of five chart tools: four that measure time in bars and one that
 * mirrors an angle. They share one pattern around guideLines: the guides of the anchors come first
 * in a fixed order, then buildGuideLines appends the derived ones. It runs only on the exact
 * anchor guide count, so callers cut or clear the list before refilling it, and a second call in a
 * row adds nothing. While a tool is being placed the guides follow the pointer; rebuildFromAnchors
 * makes the same list from the stored anchors.
 */
#include "drawing/fib_time_tools.h"

#include <cmath>
#include <cstdio>

#include "look/text/utf8.h"

namespace {

GuideLine unlabelled(juce::Point<float> from, juce::Point<float> to) { return {{from, to}, {}, std::nullopt}; }

// The guide must carry a value, since an empty optional is dereferenced here without a check;
// guides made by unlabelled have none.
int countOf(const GuideLine& guide) { return static_cast<int>(*guide.value); }

// A ratio as text with up to six significant digits and no trailing zeros: 0.382, 2, 11.088.
juce::String ratioText(float ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(ratio));
    return text;
}

}  // namespace

FreeFabonacciLine::FreeFabonacciLine() {
    keyPointCount = 3;
    lineData->name = utf8("自由斐氏线");
    lineData->Id = 39;
}

void FreeFabonacciLine::mouseMove(const juce::MouseEvent& e) {
    if (placingThirdAnchor())
        followThirdAnchor(resolved(pointerOf(e), false));
    else
        CPeriod_Line::mouseMove(e);
}

// Keeps the two guides already placed and replaces everything after them, so repeated mouse moves
// do not pile up lines. The third count runs from the first anchor, not from the second, as
// buildGuideLines needs both distances from the same origin.
void FreeFabonacciLine::followThirdAnchor(const KeyPoint& pointer) {
    if (guideLines.size() < 2)
        return;
    guideLines.resize(2);
    guideLines.push_back(countGuide(parallelThrough(guideLines.front().line, pointer.position),
                                    barCount(anchorAt(0).x, pointer.position.x)));
    buildGuideLines();
    repaint();
}

// Runs once per anchor. After the first release showSecondAnchor finds a single anchor and
// returns; after the second it fixes that guide; the release that completes the anchors goes to
// finishPlacing instead.
void FreeFabonacciLine::releasePlacing(KeyPoint pointer) {
    appendAnchor(pointer);
    if (!hasAllKeyPoints()) {
        showSecondAnchor();
        repaint();
    } else {
        finishPlacing();
    }
}

void FreeFabonacciLine::showSecondAnchor() {
    if (lineData->KeyPoints.size() < 2 || guideLines.empty())
        return;
    guideLines.resize(1);
    guideLines.push_back(countGuide(parallelThrough(guideLines.front().line, anchorAt(1)),
                                    barCount(anchorAt(0).x, anchorAt(1).x)));
}

// Reads anchors 0 to 2, so all three must be stored. The vertical through the first is pushed
// before the loop because the other two guides take their direction from it.
void FreeFabonacciLine::rebuildFromAnchors() {
    guideLines.clear();
    const auto k0 = anchorAt(0);
    guideLines.push_back(countGuide(verticalThrough(k0), 0));
    for (std::size_t i = 1; i < 3; ++i)
        guideLines.push_back(
            countGuide(parallelThrough(guideLines.front().line, anchorAt(i)), barCount(k0.x, anchorAt(i).x)));
    buildGuideLines();
}

// Continues the series from the two counted guides. With anchors 2 and 5 bars from the first, the
// next lines stand at 7, 12 and 19 bars: each is the last line shifted by the distance of the one
// before it.
void FreeFabonacciLine::buildGuideLines() {
    if (guideLines.size() != 3 || !guideLines[1].value || !guideLines[2].value)
        return;
    const int l1 = countOf(guideLines[1]), l2 = countOf(guideLines[2]);
    if (l1 == 0 || l2 == 0 || l1 >= l2)
        return;
    const float x0 = guideLines[0].line.getStartX();
    // Anchors left of the first would make the offset negative, and the loop below could then move
    // away from the right edge and not end.
    if (x0 > guideLines[1].line.getStartX() || x0 > guideLines[2].line.getStartX())
        return;
    // Each distance from the first anchor is the sum of the two before; as the second anchor
    // lies at least one bar right of the first, the distances grow and the loop ends.
    do {
        const std::size_t k = guideLines.size();
        // This refers into guideLines, so everything needed from it is read before the push_back,
        // which may move the elements.
        const GuideLine& beforeLast = guideLines[k - 2];
        const float offset = beforeLast.line.getStartX() - x0;
        const int bars = countOf(guideLines.back()) + countOf(beforeLast);
        const auto moved = shiftedAcross(guideLines.back().line, offset);
        guideLines.push_back({moved, juce::String(bars), bars});
    } while (guideLines.back().line.getStartX() < rightEdge());
}

PeriodChi::PeriodChi() {
    lineData->name = utf8("周期尺");
    lineData->Id = 43;
}

juce::Line<float> PeriodChi::downFrom(juce::Point<float> p) const {
    return extendRay({p, p + juce::Point<float>(0.0f, 1.0f)});
}

// Leaves three guides: the first vertical, the vertical at the pointer with the bar count, and the
// line joining them. The order matters, because buildGuideLines later takes the period from index
// 1.
void PeriodChi::dragPlacing(const KeyPoint& pointer) {
    if (lineData->KeyPoints.empty() || guideLines.empty())
        return;
    const auto at = pointer.position;
    guideLines.resize(1);
    guideLines.push_back(countGuide(downFrom(at), barCount(anchorAt(0).x, at.x)));
    guideLines.push_back(unlabelled(guideLines.front().line.getStart(), at));
    repaint();
}

void PeriodChi::showSecondAnchor() {
    if (lineData->KeyPoints.size() < 2 || guideLines.empty())
        return;
    const auto k0 = anchorAt(0), k1 = anchorAt(1);
    guideLines.resize(1);
    guideLines.push_back(countGuide(downFrom(k1), barCount(k0.x, k1.x)));
    guideLines.push_back(unlabelled(k0, k1));
}

// The first three guides stay and any old ticks go with the rest. This count runs from the second
// anchor, unlike the one in FreeFabonacciLine, and is shown only; the ticks depend on the first
// period.
void PeriodChi::followThirdAnchor(const KeyPoint& pointer) {
    if (guideLines.size() < 3)
        return;
    const auto k1 = anchorAt(1), at = pointer.position;
    guideLines.resize(3);
    guideLines.push_back(countGuide(downFrom(at), barCount(k1.x, at.x)));
    guideLines.push_back(unlabelled(k1, at));
    buildGuideLines();
    repaint();
}

void PeriodChi::rebuildFromAnchors() {
    const auto k0 = anchorAt(0), k1 = anchorAt(1), k2 = anchorAt(2);
    guideLines.clear();
    guideLines.push_back(countGuide(downFrom(k0), 0));
    guideLines.push_back(countGuide(downFrom(k1), barCount(k0.x, k1.x)));
    guideLines.push_back(unlabelled(k0, k1));
    guideLines.push_back(countGuide(downFrom(k2), barCount(k1.x, k2.x)));
    guideLines.push_back(unlabelled(k1, k2));
    buildGuideLines();
}

// Projects the period between the first two anchors onward from the third. Ratios are rounded to
// whole bars before they are placed, so label and position agree: a period of 10 gives ticks at 4,
// 6, 10, 14, 16, 20, 24 and 26 bars.
void PeriodChi::buildGuideLines() {
    if (guideLines.size() != 5 || !guideLines[1].value)
        return;
    const float x0 = guideLines[0].line.getStartX(), x1 = guideLines[1].line.getStartX();
    const auto step = barStep();
    if (x0 == x1 || !step)
        return;
    // The ticks run in the direction from the first anchor to the second.
    const float s = x1 < x0 ? -*step : *step;
    // Guide 4 joins the second anchor to the third, so its end is the third anchor, where the
    // ticks start counting.
    const auto base = guideLines[4].line.getEnd();
    const float period = static_cast<float>(countOf(guideLines[1]));
    for (const float ratio : {0.382f, 0.618f, 1.0f, 1.382f, 1.618f, 2.0f, 2.382f, 2.618f}) {
        const int bars = static_cast<int>(std::round(period * ratio));
        guideLines.push_back({downFrom(base + juce::Point<float>(static_cast<float>(bars) * s, 0.0f)),
                              juce::String(bars), bars});
    }
    // No tick lies farther out than the one for 2.618, pushed last, so a single line to it passes
    // the others as well.
    guideLines.push_back(unlabelled(base, guideLines.back().line.getStart()));
}

void PeriodChi::paintGuides(juce::Graphics& g) { paintGuideLines(g, 5); }

FibonacciTime::FibonacciTime() {
    lineData->name = utf8("斐波纳契时间");
    lineData->Id = 40;
}

// Spans the height between the two points with a vertical at each. The second one is labelled 1
// because its distance is the unit for the ratios, which is why 1 is absent from the list in
// buildGuideLines.
void FibonacciTime::anchorSegments(juce::Point<float> first, juce::Point<float> second) {
    guideLines.clear();
    guideLines.push_back(signedCountGuide({first, {first.x, second.y}}, barCount(second.x, first.x)));
    guideLines.push_back({{{second.x, first.y}, second}, "1", 1});
}

void FibonacciTime::dragPlacing(const KeyPoint& pointer) {
    if (lineData->KeyPoints.empty())
        return;
    anchorSegments(anchorAt(0), pointer.position);
    buildGuideLines();
    repaint();
}

void FibonacciTime::rebuildFromAnchors() {
    anchorSegments(anchorAt(0), anchorAt(1));
    buildGuideLines();
}

// The distance d keeps its sign, so the lines run left when the second anchor lies left. With
// anchors at x 100 and 200, ratio 0.618 falls at 161.8 before it is moved to its bar. A count of
// zero bars leaves no unit to multiply, so nothing is added.
void FibonacciTime::buildGuideLines() {
    if (guideLines.size() != 2 || !guideLines[0].value || *guideLines[0].value == 0)
        return;
    const float x0 = guideLines[0].line.getStartX(), y0 = guideLines[0].line.getStartY();
    const float d = guideLines[1].line.getStartX() - x0;
    const float yEnd = guideLines[1].line.getEndY();
    for (const float ratio : {0.382f, 0.618f, 1.382f, 1.618f, 2.0f, 2.382f, 2.618f, 4.236f, 6.853f, 11.088f}) {
        // Each ratio line stands on the bar whose slot holds its x.
        const auto at = resolved({x0 + d * ratio, y0}, false).position;
        guideLines.push_back({{at, {at.x, yEnd}}, ratioText(ratio), ratio});
    }
}

std::optional<juce::Point<float>> FibonacciTime::guideLabelPlace(const GuideLine& guide) const {
    return juce::Point<float>(guide.line.getStartX() + 1.0f, guide.line.getStartY() - 18.0f);
}

TimeChi::TimeChi() {
    lineData->name = utf8("时间尺");
    lineData->Id = 42;
}

// Needs at least one stored anchor; both callers check for it. The new height is set before
// resolveSignal is called on the anchor.
void TimeChi::levelFirstAnchor(float y) {
    auto& first = *lineData->KeyPoints.front();
    first.position.y = y;
    resolveSignal(&first, false);
}

// The first anchor takes the pointer's height before the base class runs, so that the base class
// meets both ends already level.
void TimeChi::dragPlacing(const KeyPoint& pointer) {
    if (lineData->KeyPoints.empty())
        return;
    levelFirstAnchor(pointer.position.y);
    CPeriod_Line::dragPlacing(pointer);
}

void TimeChi::releasePlacing(KeyPoint pointer) {
    if (!lineData->KeyPoints.empty())
        levelFirstAnchor(pointer.position.y);
    CPeriod_Line::releasePlacing(pointer);
}

// Moves one anchor and brings the other to its height, keeping the other's x. If anchor 0 goes to
// y 80 while the other is at x 300, the other is resolved at (300, 80). The height is read after
// setKeyPointPosition, so it is the stored one and not the requested one.
void TimeChi::replaceAnchorSameHeight(int index, const KeyPoint& anchor) {
    auto& anchors = lineData->KeyPoints;
    if (index < 0 || index >= static_cast<int>(anchors.size()))
        return;
    setKeyPointPosition(index, anchor.position);
    KeyPoint* other = nullptr;
    juce::Point<float> at;
    if (index == 0) {
        other = anchors.back().get();
        at = {other->position.x, anchors.front()->position.y};
    } else if (index == 1) {
        other = anchors.front().get();
        at = {other->position.x, anchors.back()->position.y};
    } else {
        return;
    }
    const KeyPoint level = resolved(at, false);
    // Position, price and time are taken from the same resolved point, so they describe one place.
    other->position = level.position;
    other->Price = level.Price;
    other->Time = level.Time;
}

// Adds the level ruler from the first anchor to the second guide's x, carrying that guide's label
// and value. The new guide is complete before push_back may move the element that second refers
// to.
void TimeChi::buildGuideLines() {
    if (guideLines.size() != 2 || lineData->KeyPoints.empty())
        return;
    const auto k0 = anchorAt(0);
    const GuideLine& second = guideLines[1];
    guideLines.push_back({{k0, {second.line.getStartX(), k0.y}}, second.label, second.value});
}

void TimeChi::paintGuides(juce::Graphics& g) {
    strokeGuides(g);
    if (guideLines.size() != 3)
        return;
    const auto& ruler = guideLines[2].line;
    // The box is 18 high and centred 9 above the ruler, so its lower edge rests on the line: a
    // ruler from x 100 to 300 at y 50 gets its text between y 32 and 50.
    const juce::Point<float> middle((ruler.getStartX() + ruler.getEndX()) / 2.0f, ruler.getStartY() - 9.0f);
    g.drawText(guideLines[2].label + "(T)", juce::Rectangle<float>(100.0f, 18.0f).withCentre(middle),
               juce::Justification::centred, true);
}

SymmetricAngleLine::SymmetricAngleLine() {
    lineData->name = utf8("对称角度线");
    lineData->Id = 45;
}

void SymmetricAngleLine::dragPlacing(const KeyPoint& pointer) {
    if (lineData->KeyPoints.empty())
        return;
    guideLines.clear();
    guideLines.push_back(unlabelled(anchorAt(0), pointer.position));
    buildGuideLines();
    repaint();
}

// Takes the last anchor as the arm's end, so a single anchor gives an arm of no length. With no
// anchors the index would wrap around, so at least one must be stored.
void SymmetricAngleLine::rebuildFromAnchors() {
    guideLines.clear();
    guideLines.push_back(unlabelled(anchorAt(0), anchorAt(lineData->KeyPoints.size() - 1)));
    buildGuideLines();
}

// Mirrors the arm across the vertical through its start: a vertex at (100, 200) and an end at
// (160, 140) give a mirrored point at (40, 140). The drawn arm stops at its end, while the
// mirrored one is extended as a ray.
void SymmetricAngleLine::buildGuideLines() {
    if (guideLines.size() != 1)
        return;
    const auto vertex = guideLines[0].line.getStart(), end = guideLines[0].line.getEnd();
    const juce::Line<float> axis(vertex, {vertex.x, end.y});
    guideLines.push_back({axis, {}, std::nullopt});
    // An arm of no length has no direction to run on in: its mirror stays on the vertex.
    const auto mirrored = mirrorPoint(axis, end);
    const auto arm = mirrored == vertex ? juce::Line<float>(vertex, vertex) : extendRay({vertex, mirrored});
    guideLines.push_back({arm, {}, std::nullopt});
}
