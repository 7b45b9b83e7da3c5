/*
 * Draws fans of rays whose slopes are fixed multiples of the slope between two anchors. A drag or
 * a paint reduces the list to the line between the anchors, and buildAngleLines extends it and
 * passes its original ends to appendDerivedLines, the step that the other tools replace. The order
 * of appending matters, since paint picks solid or dashed by index.
 */
#include "drawing/gann_tools.h"

#include "drawing/figure_lines.h"
#include "look/text/utf8.h"

GannAngleLine::GannAngleLine() {
    keyPointCount = 2;
    lineData->name = utf8("江恩角度线");
    lineData->Id = 63;
    lineData->font = juce::Font(15.0f, juce::Font::plain);
}

void GannAngleLine::mouseDrag(const juce::MouseEvent& e) {
    const KeyPoint pointer = located(pointerOf(e));
    // The offset is tested first, so a pointer one or more bars to the right neither edits nor
    // previews.
    if (pointer.Offset >= 1 || dragWhileEditing(pointer.position, pointer, true) || state != statePlacing ||
        lineData->KeyPoints.empty())
        return;
    drawnLines.assign(1, {firstAnchor(), pointer.position});
    buildAngleLines();
    repaint();
}

void GannAngleLine::paint(juce::Graphics& g) {
    if (lineData->KeyPoints.empty() || !mayPaintFromAnchors())
        return;
    g.setColour(drawnColour());
    g.setFont(lineData->font);
    if (derivesFromAnchors()) {
        drawnLines.assign(1, {firstAnchor(), lastAnchor()});
        buildAngleLines();
    }
    const std::size_t firstDashed = firstDashedLine();
    for (std::size_t i = 0; i < drawnLines.size(); ++i) {
        if (i < firstDashed)
            strokeStyledPath(g, drawnLines[i]);
        else
            figure_lines::strokeDashed(g, drawnLines[i], lineData->Thick);
    }
    paintHandlesIfSelected(g);
}

bool GannAngleLine::hitTestLine(juce::Point<float> point) {
    const auto tolerance = static_cast<float>(hitTolerance);
    for (const auto& line : drawnLines)
        if (figure_lines::distanceTo(line, point) <= tolerance)
            return true;
    return false;
}

void GannAngleLine::appendFan(juce::Point<float> origin, float endX, float riseFrom, float rise,
                              std::initializer_list<float> ratios) {
    // From (100, 200) to (200, 100) the rise is -100: ratio 2 aims the ray at (200, 0), ratio 0.5
    // at (200, 150).
    for (const float ratio : ratios)
        drawnLines.push_back(extendRay({origin, {endX, riseFrom + rise * ratio}}));
}

void GannAngleLine::buildAngleLines() {
    if (drawnLines.size() != 1)
        return;
    // The ends are taken before the line becomes a ray, as the fan is measured at the second
    // anchor.
    const auto s = drawnLines.front().getStart(), e = drawnLines.front().getEnd();
    drawnLines.front() = extendRay(drawnLines.front());
    if (s.x != e.x && s.y != e.y)
        appendDerivedLines(s, e);
}

void GannAngleLine::appendDerivedLines(juce::Point<float> s, juce::Point<float> e) {
    appendFan(s, e.x, s.y, e.y - s.y, {8, 4, 3, 2, 0.5f, 0.333f, 0.25f, 0.125f});
}

GannBox::GannBox() {
    lineData->name = utf8("江恩箱");
    lineData->Id = 64;
}

void GannBox::appendDerivedLines(juce::Point<float> s, juce::Point<float> e) {
    const juce::Point<float> besideStart(e.x, s.y), besideEnd(s.x, e.y);
    drawnLines.push_back(extendRay({besideEnd, besideStart}));
    drawnLines.push_back({s, besideStart});
    drawnLines.push_back({besideStart, e});
    drawnLines.push_back({e, besideEnd});
    drawnLines.push_back({besideEnd, s});
    // The second fan starts at the corner below or above the first anchor and rises the opposite
    // way, mirroring the first within the box.
    appendFan(s, e.x, s.y, e.y - s.y, {4, 2, 0.5f, 0.25f});
    appendFan(besideEnd, e.x, e.y, s.y - e.y, {4, 2, 0.5f, 0.25f});
}

SpeedDownLine::SpeedDownLine() {
    lineData->name = utf8("速阻线");
    lineData->Id = 65;
}

void SpeedDownLine::appendDerivedLines(juce::Point<float> s, juce::Point<float> e) {
    // With a rise of -100 from y = 200 the rays pass the second anchor's x at 161.8, 150 and
    // 138.2.
    appendFan(s, e.x, s.y, e.y - s.y, {0.382f, 0.5f, 0.618f});
}
