/*
 * Turns mouse events into one or two anchors and a line derived from them. For the segment, a
 * press appends the first anchor and enters statePlacing, drags move only drawnLine, and the
 * release appends the last anchor. Outside placing, paint rebuilds drawnLine from the complete
 * anchors through the virtual deriveLine, so a derived class can change the geometry there and the
 * look in strokeDrawnLine. The hit test reads drawnLine as the last paint or drag left it.
 */
#include "drawing/two_point_lines.h"

#include "drawing/figure_lines.h"

#include <cmath>

#include "look/text/utf8.h"

namespace {

// An end x of -1 is the initial value of drawnLine. NaN needs its own test because it compares
// unequal to -1 and would otherwise count as drawn.
bool isLineDrawn(const juce::Line<float>& line) { return line.getEndX() != -1.0f && !std::isnan(line.getEndX()); }

}  // namespace

Segment_Line::Segment_Line() {
    // Derived constructors run after this one and replace the name and Id, and Horiz_Line the
    // count as well.
    keyPointCount = 2;
    lineData->name = utf8("线段");
    lineData->Id = 1;
}

void Segment_Line::mouseMove(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    // Placing by clicks: the line follows the pointer from the first anchor as a drag would.
    if (state == statePlacing && !lineData->KeyPoints.empty())
        mouseDrag(e);
    if (state == stateNew || state == statePlacing)
        return;
    // The cheap rejection must also reset the cursor: dragExtended chooses between moving the line
    // and moving an anchor by the cursor shown, so a stale one would start the wrong edit.
    if (!mayBeNear(p)) {
        showCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    showHoverCursorAt(p);
}

void Segment_Line::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    notePlacingPress();
    if (state == stateNew) {
        appendAnchor(resolved(p, true));
        // A line of zero length replaces the old value, because paint strokes drawnLine as it
        // stands while placing.
        drawnLine = {p, p};
        changeState(statePlacing);
    } else if (state == stateSelected) {
        pressSelected(p, p);
    }
}

void Segment_Line::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    // True means the drag was spent on editing a finished line, so the placing branch must not run
    // as well.
    if (dragWhileEditing(p, resolved(p, true)))
        return;
    if (state == statePlacing) {
        drawnLine.setEnd(resolved(p, false).position);
        repaint();
    }
}

void Segment_Line::dragExtended(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    // The cursor set on hover selects the edit: the dragging hand moves every anchor together, the
    // four-way arrow only the active one.
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        moveWholeLine(p);
        repaint();
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        // A negative index means that no anchor is active, so there is nothing to replace.
        if (activeKeyPoint < 0)
            return;
        replaceKeyPoint(activeKeyPoint, resolved(p, true));
        repaint();
    } else if (state == statePlacing) {
        const auto start = lineData->KeyPoints.empty() ? p : lineData->KeyPoints.front()->position;
        // Both ends are derived again instead of only moving the end, since an extended line does
        // not stop at the pointer.
        drawnLine = deriveLine(start, resolved(p, false).position);
        repaint();
    }
}

void Segment_Line::release(const juce::MouseEvent& e, bool snapAtEnd) {
    const auto p = pointerOf(e);
    if (state == statePlacing) {
        appendAnchor(resolved(p, true));
        // settleLastAnchor is asked only once the count is complete. The emptiness test has to
        // follow it and precede front(): in a one-anchor figure, an anchor taken back would leave
        // the list empty.
        if (hasAllKeyPoints() && !settleLastAnchor() && !lineData->KeyPoints.empty()) {
            // Waiting for the click that places the end: nothing is drawn until the pointer moves.
            const auto start = lineData->KeyPoints.front()->position;
            drawnLine = {start, start};
        }
    }
    endRelease(e, snapAtEnd);
}

void Segment_Line::mouseUp(const juce::MouseEvent& e) { release(e, true); }

juce::Line<float> Segment_Line::deriveLine(juce::Point<float> start, juce::Point<float> end) const {
    return {start, end};
}

void Segment_Line::strokeDrawnLine(juce::Graphics& g) { strokeStyledPath(g, drawnLine); }

void Segment_Line::paint(juce::Graphics& g) {
    auto& anchors = lineData->KeyPoints;
    if (anchors.empty())
        return;
    g.setColour(drawnColour());
    // Cleared before the early return below, so that a paint without usable anchors makes
    // mayBeNear answer true instead of judging by old positions.
    paintedFromAnchors = false;
    // While placing, drawnLine holds the line set by the drags and must not be overwritten. With
    // one anchor, front and back are the same point.
    if (state != statePlacing && hasAllKeyPoints()) {
        if (anchors.front()->isUnplaced() || anchors.back()->isUnplaced())
            return;
        drawnLine = deriveLine(anchors.front()->position, anchors.back()->position);
        paintedAnchors[0] = anchors.front()->position;
        paintedAnchors[1] = anchors.back()->position;
        // The larger radius serves both anchors, so the quick test may pass a point too many but
        // does not reject one that either anchor would accept.
        paintedPickRadius = static_cast<float>(juce::jmax(anchors.front()->pickRadius, anchors.back()->pickRadius));
        // A member with more anchors keeps to the full lookup.
        paintedFromAnchors = keyPointCount <= 2;
    }
    strokeDrawnLine(g);
    paintHandlesIfSelected(g);
}

bool Segment_Line::mayBeNear(juce::Point<float> p) const {
    if (!paintedFromAnchors)
        return true;
    // Squares are compared to avoid a root: with a radius of 5, a pointer 3 across and 4 down
    // gives 25 <= 25 and is near.
    const float r2 = paintedPickRadius * paintedPickRadius;
    if (paintedAnchors[0].getDistanceSquaredFrom(p) <= r2 || paintedAnchors[1].getDistanceSquaredFrom(p) <= r2)
        return true;
    return const_cast<Segment_Line*>(this)->hoverHit(p);
}

bool Segment_Line::hitTestLine(juce::Point<float> point) {
    // A point beyond the tolerance around the segment's box is far without the distance (most
    // points are); else the distance to the segment, ends included, is compared squared.
    const auto tolerance = static_cast<float>(hitTolerance);
    return !figure_lines::outsideBox(drawnLine, point, tolerance) &&
           figure_lines::distanceSquaredTo(drawnLine, point) <= tolerance * tolerance;
}

Straight_Line::Straight_Line() {
    lineData->name = utf8("直线");
    lineData->Id = 2;
}

juce::Line<float> Straight_Line::deriveLine(juce::Point<float> start, juce::Point<float> end) const {
    return extendToBounds({start, end});
}

Ray_Line::Ray_Line() {
    lineData->name = utf8("射线");
    lineData->Id = 4;
}

juce::Line<float> Ray_Line::deriveLine(juce::Point<float> start, juce::Point<float> end) const {
    return extendRay({start, end});
}

Arrow_Line::Arrow_Line() {
    lineData->name = utf8("箭头线");
    lineData->Id = 3;
}

void Arrow_Line::strokeDrawnLine(juce::Graphics& g) {
    // The arrow is drawn directly and not through strokeStyledPath, so the initial or NaN line has
    // to be kept out here.
    if (isLineDrawn(drawnLine))
        g.drawArrow(drawnLine, lineData->Thick, 10.0f, 10.0f);
}

Horiz_Line::Horiz_Line() {
    keyPointCount = 1;
    lineData->name = utf8("水平线");
    lineData->Id = 7;
}

juce::Line<float> Horiz_Line::deriveLine(juce::Point<float> start, juce::Point<float>) const {
    // One anchor gives a place but no direction, so the second parameter is ignored. An anchor at
    // (40, 25) gives the line through (41, 25), or through (40, 26) in Vertical_Line.
    return extendToBounds({start, directionPoint(start)});
}

void Horiz_Line::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    if (state != stateNew) {
        Segment_Line::mouseDown(e);
        return;
    }
    // Unlike the segment's press, this appends no anchor: the line is only a preview until release
    // adds the single one.
    const auto at = resolved(pointerOf(e), false).position;
    drawnLine = deriveLine(at, at);
    changeState(statePlacing);
    repaint();
}

void Horiz_Line::mouseDrag(const juce::MouseEvent& e) {
    // Handled before dragExtended, so that function sees only edits of a finished line here.
    if (state == statePlacing) {
        const auto at = resolved(pointerOf(e), false).position;
        drawnLine = deriveLine(at, at);
        repaint();
        return;
    }
    dragExtended(e);
}

void Horiz_Line::mouseUp(const juce::MouseEvent& e) { release(e, false); }

void Horiz_Line::paint(juce::Graphics& g) {
    // The base paint returns at once without anchors, so the preview between press and release has
    // to be stroked here.
    if (!lineData->KeyPoints.empty()) {
        Segment_Line::paint(g);
        return;
    }
    g.setColour(drawnColour());
    if (isLineDrawn(drawnLine))
        strokeDrawnLine(g);
}

Vertical_Line::Vertical_Line() {
    // The single anchor and the whole mouse protocol come from Horiz_Line; only directionPoint
    // makes the line vertical.
    lineData->name = utf8("垂直线");
    lineData->Id = 8;
}
