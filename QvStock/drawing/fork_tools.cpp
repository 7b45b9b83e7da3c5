/*
 * Derives sets of parallel lines from two or three anchors, then paints and hit-tests them. One
 * list carries them: a drag, a preview or a paint puts the legs given by the anchors in first, and
 * buildForkLines appends the derived lines. The builders return at once unless the list holds just
 * the legs, so it must be cut back before each call. While placing, paint shows the list as the
 * mouse left it; afterwards it lays the list out anew from the anchors. The hit test reads
 * whatever was laid out last.
 */
#include "drawing/fork_tools.h"

#include <cmath>

#include "drawing/figure_lines.h"
#include "look/text/utf8.h"

namespace {

bool isPoint(const juce::Line<float>& line) { return line.getStart() == line.getEnd(); }

}  // namespace

AndrewFork::AndrewFork() {
    keyPointCount = 3;
    lineData->name = utf8("安德鲁音叉线");
    lineData->Id = 66;
}

juce::Line<float> AndrewFork::firstLeg(juce::Point<float> p) const { return {lineData->KeyPoints[0]->position, p}; }

juce::Line<float> AndrewFork::secondLeg(juce::Point<float> p) const { return {lineData->KeyPoints[1]->position, p}; }

void AndrewFork::mouseMove(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    if (state == statePlacing && lineData->KeyPoints.size() == 2)
        preview(p);
    showHoverCursorAt(p);
}

void AndrewFork::preview(juce::Point<float> p) {
    const auto at = resolved(p, false).position;
    // With the pointer on the second anchor the base would have no length and the figure would
    // shrink to its legs, so the fork leaves the last preview standing.
    if (drawnLines.empty() || (keepsPreviewOnSecondAnchor && at == lineData->KeyPoints[1]->position))
        return;
    // Keeps the first leg and drops the last preview. A full fork holds 13 lines, and
    // buildForkLines appends nothing unless it finds exactly two.
    drawnLines.resize(1);
    drawnLines.push_back(secondLeg(at));
    buildForkLines();
    repaint();
}

void AndrewFork::mouseDown(const juce::MouseEvent& e) { pressFirstAnchorOrEdit(e, false); }

void AndrewFork::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    if (dragWhileEditing(p, resolved(p, false)))
        return;
    if (state != statePlacing || lineData->KeyPoints.size() != 1)
        return;
    drawnLines.clear();
    drawnLines.push_back(firstLeg(resolved(p, false).position));
    // A two-anchor member lays out its whole figure while the button is held.
    if (keyPointCount == 2)
        buildForkLines();
    repaint();
}

void AndrewFork::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        auto k = std::make_unique<KeyPoint>(resolved(pointerOf(e), false));
        // The first release leaves the tool placing with two anchors; the third anchor comes with
        // a later release.
        if (lineData->KeyPoints.size() == 1) {
            drawnLines.clear();
            drawnLines.push_back(firstLeg(k->position));
            lineData->KeyPoints.push_back(std::move(k));
        } else {
            // No leg is added for the third anchor, since paint derives the lines from the anchors
            // once placing is over.
            lineData->KeyPoints.push_back(std::move(k));
            finishPlacing();
        }
        repaint();
    }
    endRelease(e, false);
}

void AndrewFork::paint(juce::Graphics& g) {
    const auto& anchors = lineData->KeyPoints;
    if (anchors.empty())
        return;
    g.setColour(drawnColour());
    if (state != statePlacing && hasAllKeyPoints()) {
        if (hasUnplacedAnchor())
            return;
        drawnLines.clear();
        drawnLines.push_back(firstLeg(anchors[1]->position));
        if (keyPointCount == 3)
            drawnLines.push_back(secondLeg(anchors[2]->position));
        buildForkLines();
    }
    for (std::size_t i = 0; i < drawnLines.size(); ++i) {
        if (isDashed(i))
            figure_lines::strokeDashed(g, drawnLines[i], lineData->Thick);
        else
            strokeStyledPath(g, drawnLines[i]);
    }
    paintHandlesIfSelected(g);
}

bool AndrewFork::hitTestLine(juce::Point<float> point) {
    return figure_lines::anyWithin(drawnLines, point, static_cast<float>(hitTolerance));
}

void AndrewFork::buildForkLines() {
    if (drawnLines.size() != 2 || isPoint(drawnLines[0]) || isPoint(drawnLines[1]))
        return;
    const auto pivot = drawnLines[0].getStart();
    const auto base = drawnLines[1];
    const auto middle = (base.getStart() + base.getEnd()) * 0.5f;
    // A pivot on the base's middle gives the median no direction.
    if (middle == pivot)
        return;
    const auto direction = middle - pivot;
    drawnLines.push_back(extendRay({pivot, middle}));
    // Prongs through the base's ends, then the outer and the half lines: each starts on the
    // base line and runs in the median's direction to the edge.
    for (const float v : {-1.0f, 1.0f, -2.0f, -1.5f, -0.5f, 0.5f, 1.5f, 2.0f}) {
        // For a base from (0, 0) to (0, 100) the middle is (0, 50): v = -1 and 1 give the base's
        // ends, v = -2 and 2 give (0, -50) and (0, 150), where the two base continuations below
        // end. The order matters: the median and the prongs take indices 2 to 4, and isDashed
        // starts at 5.
        const auto foot = middle + (base.getEnd() - middle) * v;
        drawnLines.push_back(extendRay({foot, foot + direction}));
    }
    drawnLines.push_back({base.getStart(), base.getStart() * 2.0f - middle});
    drawnLines.push_back({base.getEnd(), base.getEnd() * 2.0f - middle});
}

MultiplePath::MultiplePath() {
    keyPointCount = 3;
    lineData->name = utf8("多通道线");
    lineData->Id = 67;
    keepsPreviewOnSecondAnchor = false;
}

juce::Line<float> MultiplePath::firstLeg(juce::Point<float> p) const {
    return extendToBounds({lineData->KeyPoints[0]->position, p});
}

// Reads the first leg from the list, so that leg must be pushed before this is called.
juce::Line<float> MultiplePath::secondLeg(juce::Point<float> p) const {
    return extendToBounds(parallelThrough(drawnLines[0], p));
}

void MultiplePath::buildForkLines() {
    if (drawnLines.size() != 2)
        return;
    const auto first = drawnLines[0];
    const auto across = drawnLines[1].getStart();
    const auto foot = figure_lines::nearestOn(first, across);
    if (foot.distance == 0)
        return;
    for (const float v : {0.25f, 0.5f, 0.75f})
        drawnLines.push_back(extendToBounds(parallelThrough(first, foot.point + (across - foot.point) * v)));
}

bool MultiplePath::isLineVisible(const juce::Line<float>& line) const {
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const auto a = line.getStart(), b = line.getEnd();
    if (a.x == b.x)
        return a.x > 0 && a.x < w;
    if (a.y == b.y)
        return a.y > 0 && a.y < h;
    // A steep line is judged by its x values, a flatter one by its y values, and it misses when
    // both ends lie beyond the same edge. A steep line from x = -10 to x = 20 counts as visible,
    // one from -30 to -5 does not.
    if (std::abs(b.y - a.y) >= std::abs(b.x - a.x))
        return !((a.x < 0 && b.x < 0) || (a.x > w && b.x > w));
    return !((a.y < 0 && b.y < 0) || (a.y > h && b.y > h));
}

void MultiplePath::appendWhileVisible(const std::function<juce::Line<float>(int)>& line) {
    for (int n = 1;; ++n) {
        // Appended before it is tested, so a sequence can end with a line outside the component.
        // The cap counts the whole list, legs included.
        drawnLines.push_back(line(n));
        if (!isLineVisible(drawnLines.back()) || drawnLines.size() >= maxGridLines)
            return;
    }
}

FenceLine::FenceLine() {
    keyPointCount = 3;
    lineData->name = utf8("栅形线");
    lineData->Id = 68;
}

void FenceLine::buildForkLines() {
    if (drawnLines.size() != 2 || lineData->KeyPoints.size() < 2)
        return;
    const auto first = drawnLines[0];
    const auto corner = lineData->KeyPoints[1]->position;
    const auto foot = figure_lines::nearestOn(drawnLines[1], corner);
    // A channel of a pixel or less gets no fence; such small steps could fill the list up to its
    // cap.
    if (foot.distance <= 1.0f)
        return;
    const auto width = foot.point - corner;
    // The step leads from the first line to the second leg, so n = 1 falls on that leg again and n
    // = 2 is the first new parallel on this side.
    appendWhileVisible([&](int n) { return extendToBounds(parallelThrough(first, corner + width * static_cast<float>(n))); });
    appendWhileVisible([&](int n) { return extendToBounds(parallelThrough(first, corner - width * static_cast<float>(n))); });
}

GannGrid::GannGrid() {
    keyPointCount = 2;
    lineData->name = utf8("江恩网络");
    lineData->Id = 69;
}

void GannGrid::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        // The inherited release would go on placing after the second anchor, so this one finishes
        // at once.
        appendAnchor(resolved(pointerOf(e), true));
        finishPlacing();
    }
    endRelease(e, false);
}

void GannGrid::buildForkLines() {
    if (drawnLines.size() != 1)
        return;
    // Copied before the list entry is extended, because the mirror and the steps need the anchors
    // themselves as ends.
    const auto base = drawnLines[0];
    drawnLines[0] = extendToBounds(base);
    const auto s = base.getStart(), e = base.getEnd();
    // The mirror image of a horizontal or vertical line falls on the line itself, which leaves no
    // distance to step by.
    if (s.y == e.y || s.x == e.x)
        return;
    // Each family: parallels of a line stepped by the distance from it to a point, both ways.
    const auto addFamily = [this](const juce::Line<float>& line, juce::Point<float> through) {
        const auto foot = figure_lines::nearestOn(line, through);
        if (foot.distance <= 1.0f)
            return false;
        const auto step = through - foot.point;
        appendWhileVisible([&](int n) { return extendToBounds(parallelThrough(line, foot.point + step * static_cast<float>(n))); });
        appendWhileVisible([&](int n) { return extendToBounds(parallelThrough(line, foot.point - step * static_cast<float>(n))); });
        return true;
    };
    // From (100, 100) to (200, 50) the mirrored point is (200, 150). The first parallel of the
    // base passes through it, and the first parallel of the mirror line passes through the second
    // anchor.
    const juce::Point<float> mirrored(e.x, 2.0f * s.y - e.y);
    // When the two directions are within a pixel of each other, the mirror line is left out too.
    if (!addFamily(base, mirrored))
        return;
    const juce::Line<float> mirror(s, mirrored);
    drawnLines.push_back(extendToBounds(mirror));
    addFamily(mirror, e);
}
