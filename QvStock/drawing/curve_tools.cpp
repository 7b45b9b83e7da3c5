/*
 * Turns two or three anchors into circles, arcs and sampled curves, paints them and tests whether
 * a point lies on them. Paint and drag handlers pass screen points to computeShape, computeCurve
 * or fitThreePoints, which keep the derived geometry in members; painting and hit testing read
 * those members, so a hit test answers for the shape last computed. The ellipse family keeps a
 * bounding box, the curve family a chain of short segments. Sinusoidal replaces the compute step
 * alone and inherits the rest, while FibonacciCircle and Parabola3 bring their own mouse handling.
 */
#include "drawing/curve_tools.h"

#include <algorithm>
#include <cmath>

#include "drawing/figure_lines.h"
#include "look/text/utf8.h"

using figure_lines::distanceTo;
using figure_lines::strokeDashed;

namespace curve_geometry {

// The foci lie on the longer axis, so the branch keeps the root's argument from going negative.
// Half axes 5 and 3 give c = 4, foci 4 pixels left and right of the centre and a major axis of 10.
// Equal half axes give c = 0, and both foci fall on the centre of the circle.
Foci ellipseFoci(juce::Point<float> centre, float dx, float dy) {
    if (dx >= dy) {
        const float c = std::sqrt(dx * dx - dy * dy);
        return {{centre.x - c, centre.y}, {centre.x + c, centre.y}, 2 * dx};
    }
    const float c = std::sqrt(dy * dy - dx * dx);
    return {{centre.x, centre.y - c}, {centre.x, centre.y + c}, 2 * dy};
}

// On the outline the two focal distances add up to the major axis; limit bounds the difference of
// that sum, not a pixel distance. With half axes 5 and 3, a point 7 to the right of the centre has
// distances 3 and 11, so it is off by 4 while lying 2 pixels outside.
bool nearEllipse(const Foci& foci, juce::Point<float> point, float limit) {
    return std::abs(foci.majorAxis - point.getDistanceFrom(foci.first) - point.getDistanceFrom(foci.second)) < limit;
}

std::optional<Quadratic> parabolaThrough(juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3) {
    // Two points with the same x would put a zero under one of the three divisions below.
    if (p1.x == p2.x || p1.x == p3.x || p2.x == p3.x)
        return std::nullopt;
    // The slope between two points of the curve is a(x1 + x2) + b, so subtracting two slopes that
    // share p1 cancels b and leaves a(p3.x - p2.x). Points (0,0), (1,1) and (2,4) give slopes 2
    // and 1, hence a = 1, b = 0 and c = 0.
    const float s13 = (p1.y - p3.y) / (p1.x - p3.x);
    const float s12 = (p1.y - p2.y) / (p1.x - p2.x);
    const float a = (s13 - s12) / (p3.x - p2.x);
    const float b = s12 - (p1.x + p2.x) * a;
    const float c = p1.y - a * p1.x * p1.x - b * p1.x;
    return Quadratic{a, b, c};
}

}  // namespace curve_geometry

namespace {

float halfAxis(float a, float b) { return std::abs(a - b); }

}  // namespace

// ---- Cricle_Line -----------------------------------------------------------------------------

Cricle_Line::Cricle_Line() {
    // The classes derived from this one keep the count of two, as their constructors replace only
    // the name and the id.
    keyPointCount = 2;
    lineData->name = utf8("圆或椭圆");
    // The toolbox's table pairs the same number with the same caption; the other figures here
    // match their rows likewise.
    lineData->Id = 10;
}

void Cricle_Line::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    // dragWhileEditing runs first whatever the state, and a true result ends the handler. The
    // preview needs a first anchor, so an empty KeyPoints is turned away before firstAnchor() is
    // asked for.
    if (dragWhileEditing(p, pointer, false) || state != statePlacing || lineData->KeyPoints.empty())
        return;
    // The preview follows the raw pointer; the resolved key point goes to the editing call alone.
    computeShape(firstAnchor(), p);
    repaint();
}

void Cricle_Line::computeShape(juce::Point<float> first, juce::Point<float> second) {
    shapeFirst = first;
    shapeSecond = second;
    // Anchors with equal x or y would give a box without width or height. The empty box is the
    // mark that painting and hit testing look for.
    if (first.x == second.x || first.y == second.y) {
        ellipseBounds = {};
        return;
    }
    // The centre takes x from the first point and y from the second. Points (100, 50) and (160,
    // 90) give half axes 60 and 40 about (100, 90), so the first is the top vertex and the second
    // the right one.
    ellipseBounds = juce::Rectangle<float>(halfAxis(first.x, second.x) * 2, halfAxis(first.y, second.y) * 2)
                        .withCentre({first.x, second.y});
}

void Cricle_Line::paint(juce::Graphics& g) {
    if (lineData->KeyPoints.empty() || !mayPaintFromAnchors())
        return;
    // When this does not hold, the shape left by the last drag preview is painted as it stands.
    if (derivesFromAnchors())
        computeShape(firstAnchor(), lastAnchor());
    g.setColour(drawnColour());
    if (!ellipseBounds.isEmpty())
        g.drawEllipse(ellipseBounds, lineData->Thick);
    // Painted last to lie over the outline, and outside the emptiness check, so a selected figure
    // without an ellipse still goes through it.
    paintHandlesIfSelected(g);
}

bool Cricle_Line::hitTestLine(juce::Point<float> point) {
    if (ellipseBounds.isEmpty())
        return false;
    // Centre and half axes are rebuilt from the stored points just as computeShape derives them,
    // so the tested outline is the painted one.
    const auto foci = curve_geometry::ellipseFoci({shapeFirst.x, shapeSecond.y}, halfAxis(shapeFirst.x, shapeSecond.x),
                                                  halfAxis(shapeFirst.y, shapeSecond.y));
    return curve_geometry::nearEllipse(foci, point, static_cast<float>(hitTolerance));
}

// ---- Arc_Line --------------------------------------------------------------------------------

Arc_Line::Arc_Line() {
    lineData->name = utf8("圆弧线");
    lineData->Id = 9;
}

// The direction from first to second picks the visible half: up-right the right half, up-left the
// upper, down-right the lower, down-left the left. From (100, 100) to (160, 60) the centre is
// (100, 60), with first as the bottom vertex and second as the right one.
void Arc_Line::computeShape(juce::Point<float> first, juce::Point<float> second) {
    shapeFirst = first;
    shapeSecond = second;
    const float width = halfAxis(first.x, second.x) * 2, height = halfAxis(first.y, second.y) * 2;
    const bool above = second.y < first.y, right = second.x > first.x;
    // The second anchor is the middle of the visible half, the first one of its ends.
    const juce::Point<float> centre = above == right ? juce::Point<float>(first.x, second.y)
                                                     : juce::Point<float>(second.x, first.y);
    ellipseBounds = juce::Rectangle<float>(width, height).withCentre(centre);
    hiddenArea = juce::Rectangle<int>(static_cast<int>(width) + 4, static_cast<int>(height) + 4)
                     .withCentre(ellipseBounds.getCentre().toInt());
    const int halfWidth = static_cast<int>(width / 2), halfHeight = static_cast<int>(height / 2);
    // Each call cuts the half to be shown off hiddenArea and leaves the other. Since the box was
    // grown first, the rest reaches about 2 pixels across the centre line: a width of 120 becomes
    // 124, and taking 60 off leaves 64.
    if (above && right)
        hiddenArea.removeFromRight(halfWidth);
    else if (above)
        hiddenArea.removeFromTop(halfHeight);
    else if (right)
        hiddenArea.removeFromBottom(halfHeight);
    else
        hiddenArea.removeFromLeft(halfWidth);
}

void Arc_Line::paint(juce::Graphics& g) {
    if (lineData->KeyPoints.empty() || !mayPaintFromAnchors())
        return;
    if (derivesFromAnchors())
        computeShape(firstAnchor(), lastAnchor());
    // Handles are painted twice: here before the clip is narrowed, so that they show whole even in
    // the hidden half, and again after the ellipse, so that they lie over its outline.
    paintHandlesIfSelected(g);
    // The whole ellipse is drawn below and this clip alone makes it an arc, so it has to come
    // before drawEllipse.
    g.excludeClipRegion(hiddenArea);
    g.setColour(drawnColour());
    g.drawEllipse(ellipseBounds, lineData->Thick);
    paintHandlesIfSelected(g);
}

bool Arc_Line::hitTestLine(juce::Point<float> q) {
    const auto p1 = shapeFirst, p2 = shapeSecond;
    const float dx = halfAxis(p1.x, p2.x), dy = halfAxis(p1.y, p2.y);
    const auto tolerance = static_cast<float>(hitTolerance);
    // The focal test covers the whole ellipse, so a comparison with p1 limits the hit to the
    // visible half. In this branch p1.x is the centre's x, and points left of it are refused.
    if (p1.y > p2.y && p1.x <= p2.x)
        return q.x >= p1.x && curve_geometry::nearEllipse(curve_geometry::ellipseFoci({p1.x, p2.y}, dx, dy), q, tolerance);
    if (p1.y <= p2.y && p1.x > p2.x)
        return q.x <= p1.x && curve_geometry::nearEllipse(curve_geometry::ellipseFoci({p1.x, p2.y}, dx, dy), q, tolerance);
    // In the two remaining directions the roles swap: second gives the centre's x and first its y,
    // and the cut runs horizontally through first.
    const auto foci = curve_geometry::ellipseFoci({p2.x, p1.y}, dx, dy);
    if (p1.y > p2.y)  // above and left: the upper half, a tall one measured against a fixed 2
        return q.y <= p1.y && curve_geometry::nearEllipse(foci, q, dx < dy ? 2.0f : tolerance);
    return q.y >= p1.y && curve_geometry::nearEllipse(foci, q, tolerance);
}

// ---- FibonacciCircle -------------------------------------------------------------------------

FibonacciCircle::FibonacciCircle() {
    lineData->name = utf8("斐波纳契圆");
    lineData->Id = 11;
}

// Ratio 1 is the ellipse through the anchors itself. Drawing and hit testing walk the same list,
// so a changed ratio reaches both.
const std::vector<float>& FibonacciCircle::ringRatios() {
    static const std::vector<float> ratios{0.382f, 0.618f, 1.0f, 1.382f, 1.618f, 2.0f,
                                           2.382f, 2.618f, 4.236f, 6.853f, 11.088f};
    return ratios;
}

void FibonacciCircle::mouseDown(const juce::MouseEvent& e) {
    // Only the press that starts the figure is handled here. One without the left button, or right
    // of the last bar, returns before anything is stored, and the state stays new for the next
    // press.
    if (state != stateNew) {
        FigureLine::mouseDown(e);
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;
    const KeyPoint pointer = located(pointerOf(e));
    if (pointer.Offset > 0)
        return;
    // The anchor is stored before the state changes, so placing begins with a first anchor for the
    // drag to use.
    appendAnchor(pointer);
    changeState(statePlacing);
}

void FibonacciCircle::mouseDrag(const juce::MouseEvent& e) {
    const KeyPoint pointer = located(pointerOf(e));
    // Offset is tested first, so a drag right of the last bar does not reach dragWhileEditing
    // either.
    if (pointer.Offset > 0 || dragWhileEditing(pointer.position, pointer, false) || state != statePlacing ||
        lineData->KeyPoints.empty())
        return;
    computeShape(firstAnchor(), pointer.position);
    repaint();
}

void FibonacciCircle::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        const KeyPoint pointer = located(pointerOf(e));
        // A release right of the last bar adds no anchor, yet endRelease below still runs.
        if (pointer.Offset <= 0)
            appendLastAnchor(pointer);
    }
    endRelease(e, false);
}

void FibonacciCircle::computeShape(juce::Point<float> first, juce::Point<float> second) {
    Cricle_Line::computeShape(first, second);
    if (ellipseBounds.isEmpty()) {
        verticalRadius = horizontalRadius = {};
        return;
    }
    // The corner is the centre of the rings. It shares its x with first and its y with second, so
    // one guide line is vertical and the other horizontal.
    const juce::Point<float> corner(first.x, second.y);
    verticalRadius = {first, corner};
    horizontalRadius = {corner, second};
}

void FibonacciCircle::paint(juce::Graphics& g) {
    if (lineData->KeyPoints.empty() || !mayPaintFromAnchors())
        return;
    if (derivesFromAnchors())
        computeShape(firstAnchor(), lastAnchor());
    // MultipleArc inherits this method and its drawRings narrows the clip, so the handles are
    // painted before it as well as after.
    paintHandlesIfSelected(g);
    g.setColour(drawnColour());
    drawRings(g);
    paintHandlesIfSelected(g);
}

void FibonacciCircle::drawRings(juce::Graphics& g) {
    if (ellipseBounds.isEmpty())
        return;
    strokeDashed(g, verticalRadius, lineData->Thick);
    strokeDashed(g, horizontalRadius, lineData->Thick);
    const float halfWidth = ellipseBounds.getWidth() / 2, halfHeight = ellipseBounds.getHeight() / 2;
    // reduced takes its amount off both sides, which scales the box by r about its centre. With a
    // half width of 60, ratio 2 gives -60 and the width grows from 120 to 240.
    for (const float r : ringRatios())
        g.drawEllipse(ellipseBounds.reduced(halfWidth * (1 - r), halfHeight * (1 - r)), lineData->Thick);
}

bool FibonacciCircle::hitTestLine(juce::Point<float> q) {
    if (ellipseBounds.isEmpty())
        return false;
    const auto p1 = shapeFirst, p2 = shapeSecond;
    const float halfWidth = ellipseBounds.getWidth() / 2, halfHeight = ellipseBounds.getHeight() / 2;
    const auto tolerance = static_cast<float>(hitTolerance);
    for (const float r : ringRatios()) {
        // The ring's vertices beside and above (or below) its centre.
        const juce::Point<float> h(p2.x < p1.x ? p2.x - halfWidth * (r - 1) : p2.x + halfWidth * (r - 1), p2.y);
        const juce::Point<float> v(p1.x, p2.y < p1.y ? p1.y + halfHeight * (r - 1) : p1.y - halfHeight * (r - 1));
        // The offsets between the two vertices are the ring's half axes. With p1.x = 100, p2.x =
        // 160 and r = 2, h.x is 220 and the half width 120.
        const auto foci = curve_geometry::ellipseFoci({v.x, h.y}, std::abs(v.x - h.x), std::abs(v.y - h.y));
        if (curve_geometry::nearEllipse(foci, q, tolerance))
            return true;
    }
    return distanceTo(verticalRadius, q) < tolerance || distanceTo(horizontalRadius, q) < tolerance;
}

// ---- MultipleArc -----------------------------------------------------------------------------

MultipleArc::MultipleArc() {
    lineData->name = utf8("多圆弧");
    lineData->Id = 12;
}

// The largest ratio is 1, so the outermost arc fills ellipseBounds and the smaller ones stay
// within it.
const std::vector<float>& MultipleArc::arcRatios() {
    static const std::vector<float> ratios{0.333f, 0.375f, 0.5f, 0.625f, 0.667f, 1.0f};
    return ratios;
}

void MultipleArc::computeShape(juce::Point<float> first, juce::Point<float> second) {
    shapeFirst = first;
    shapeSecond = second;
    // Equal heights leave no side for the arcs to open to. Equal x still gives a shape, as the
    // radius is the distance between the points.
    if (first.y == second.y) {
        ellipseBounds = {};
        baseLine = {};
        return;
    }
    upward = second.y < first.y;
    baseLine = {first, second};
    // From (100, 100) to (130, 60) the radius is 50, and the box runs from 50 to 150 both ways.
    const float radius = first.getDistanceFrom(second);
    ellipseBounds = {first.x - radius, first.y - radius, 2 * radius, 2 * radius};
}

void MultipleArc::drawRings(juce::Graphics& g) {
    if (ellipseBounds.isEmpty())
        return;
    // Stroked before the clip is narrowed, because the hidden rectangle reaches slightly past the
    // centre, where this line starts.
    strokeDashed(g, baseLine, lineData->Thick);
    auto hidden = juce::Rectangle<int>(static_cast<int>(ellipseBounds.getX()), static_cast<int>(ellipseBounds.getY()),
                                       static_cast<int>(ellipseBounds.getWidth()),
                                       static_cast<int>(ellipseBounds.getHeight()))
                      .expanded(2);
    const int half = static_cast<int>(ellipseBounds.getHeight() / 2);
    // Removing the half on the second anchor's side leaves the opposite half as the part to hide.
    if (upward)
        hidden.removeFromTop(half);
    else
        hidden.removeFromBottom(half);
    g.excludeClipRegion(hidden);
    const float halfWidth = ellipseBounds.getWidth() / 2;
    for (const float r : arcRatios())
        g.drawEllipse(ellipseBounds.reduced(halfWidth * (1 - r)), lineData->Thick);
}

bool MultipleArc::hitTestLine(juce::Point<float> q) {
    // This half-plane check does for hit testing what the clip does for drawing, and it applies to
    // the base line too.
    if (ellipseBounds.isEmpty() || (upward && q.y > shapeFirst.y) || (!upward && q.y < shapeFirst.y))
        return false;
    const auto tolerance = static_cast<float>(hitTolerance);
    const float halfWidth = ellipseBounds.getWidth() / 2;
    const float distance = q.getDistanceFrom(shapeFirst);
    for (const float r : arcRatios())
        if (std::abs(distance - ellipseBounds.reduced(halfWidth * (1 - r)).getWidth() / 2) < tolerance)
            return true;
    return distanceTo(baseLine, q) < tolerance;
}

// ---- Parabola --------------------------------------------------------------------------------

Parabola::Parabola() {
    keyPointCount = 2;
    lineData->name = utf8("抛物线");
    lineData->Id = 13;
}

void Parabola::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    if (dragWhileEditing(p, pointer, true) || state != statePlacing || lineData->KeyPoints.empty())
        return;
    // computeCurve is virtual, so the sine and spiral previews run through this handler too.
    computeCurve(firstAnchor(), pointer.position);
    repaint();
}

void Parabola::paint(juce::Graphics& g) {
    if (lineData->KeyPoints.empty() || !mayPaintFromAnchors())
        return;
    if (derivesFromAnchors())
        computeCurve(firstAnchor(), lastAnchor());
    g.setColour(drawnColour());
    drawCurve(g);
    paintHandlesIfSelected(g);
}

void Parabola::computeCurve(juce::Point<float> first, juce::Point<float> second) {
    segments.clear();
    if (first.x == second.x)
        return;
    // The vertex at the first point, through the second, sampled on the second's side.
    const float dx = second.x - first.x;
    // The factor makes the curve pass through second. From (100, 200) to (110, 150), a is -50 /
    // 100 = -0.5, and step 10 lands on y = 200 - 50 = 150.
    const float a = (second.y - first.y) / (dx * dx);
    const float side = dx > 0 ? 1.0f : -1.0f;
    // Counting starts at 1 because the first segment begins at the vertex itself.
    for (int i = 1; i < getWidth(); ++i) {
        const auto step = static_cast<float>(i);
        appendSegment(first, {first.x + side * step, first.y + a * step * step});
    }
}

// start counts for the first segment alone; later ones begin where the last ended, so callers
// clear the list and then append in drawing order.
void Parabola::appendSegment(juce::Point<float> start, juce::Point<float> end) {
    segments.emplace_back(segments.empty() ? start : segments.back().getEnd(), end);
}

void Parabola::drawCurve(juce::Graphics& g) { drawSegments(g); }

void Parabola::drawSegments(juce::Graphics& g) const {
    // The chords stroked as one path, up to the first that is not finite.
    juce::Path path;
    for (const auto& segment : segments) {
        // Stopping, rather than skipping, avoids a line joining the two sides of a gap.
        if (!figure_lines::isFinite(segment))
            break;
        if (path.isEmpty())
            path.startNewSubPath(segment.getStart());
        path.lineTo(segment.getEnd());
    }
    if (!path.isEmpty())
        g.strokePath(path, juce::PathStrokeType(lineData->Thick));
}

bool Parabola::hitTestLine(juce::Point<float> point) {
    const auto tolerance = static_cast<float>(hitTolerance);
    return std::any_of(segments.begin(), segments.end(), [&](const juce::Line<float>& s) {
        return figure_lines::distanceSquaredTo(s, point) < tolerance * tolerance;
    });
}

// ---- Parabola3 -------------------------------------------------------------------------------

Parabola3::Parabola3() {
    // Replaces the 2 set by Parabola's constructor, which runs first.
    keyPointCount = 3;
    lineData->name = utf8("三点曲线");
    lineData->Id = 14;
}

void Parabola3::mouseMove(const juce::MouseEvent& e) {
    // With two anchors placed, the pointer stands in for the third on every move, so the curve
    // follows it without a drag.
    if (state == statePlacing && lineData->KeyPoints.size() == 2) {
        fitThreePoints(anchorAt(0), anchorAt(1), pointerOf(e));
        repaint();
    }
    Parabola::mouseMove(e);
}

void Parabola3::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    const KeyPoint pointer = resolved(p, true);
    if (dragWhileEditing(p, pointer, true) || state != statePlacing || lineData->KeyPoints.empty())
        return;
    previewLine = {firstAnchor(), pointer.position};
    repaint();
}

void Parabola3::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        const KeyPoint pointer = resolved(pointerOf(e), true);
        // The release that ends the first drag finds one anchor and adds the second; a later one
        // finds two and adds the third as the last.
        if (lineData->KeyPoints.size() > 1)
            appendLastAnchor(pointer);
        else
            appendAnchor(pointer);
    }
    endRelease(e, false);
}

void Parabola3::paint(juce::Graphics& g) {
    if (lineData->KeyPoints.empty() || !mayPaintFromAnchors())
        return;
    if (derivesFromAnchors())
        fitThreePoints(anchorAt(0), anchorAt(1), anchorAt(2));
    g.setColour(drawnColour());
    // The straight preview stays until the third anchor exists, alongside any curve fitted by
    // mouseMove.
    if (lineData->KeyPoints.size() < 3)
        g.drawLine(previewLine, lineData->Thick);
    drawCurve(g);
    paintHandlesIfSelected(g);
}

void Parabola3::fitThreePoints(juce::Point<float> first, juce::Point<float> second, juce::Point<float> third) {
    // Cleared before the fit, so points that share an x leave no earlier curve behind.
    segments.clear();
    const auto curve = curve_geometry::parabolaThrough(first, second, third);
    if (!curve)
        return;
    // Sampling starts at the leftmost point, capped at the right edge. With a width of 800 and
    // points at 100, 150 and 220, x runs from 100 to 899.
    const float x0 = std::min({static_cast<float>(getWidth()), first.x, second.x, third.x});
    for (int i = 1; i < getWidth(); ++i) {
        const float x = x0 + static_cast<float>(i);
        appendSegment({x0, curve->at(x0)}, {x, curve->at(x)});
    }
}

// ---- Sinusoidal ------------------------------------------------------------------------------

Sinusoidal::Sinusoidal() {
    lineData->name = utf8("正弦线");
    lineData->Id = 15;
}

void Sinusoidal::computeCurve(juce::Point<float> first, juce::Point<float> second) {
    segments.clear();
    if (first.x == second.x)
        return;
    // A quarter period spans the two points' horizontal distance: the first is a zero crossing,
    // the second the next crest or trough.
    const float amplitude = std::abs(first.y - second.y);
    const float degreesPerPixel = 90.0f / std::abs(first.x - second.x);
    float phase = 0;
    const bool rightOf = second.x > first.x;
    // The phase puts 360 or 180 degrees on first.x, whichever makes the wave reach second.y a
    // quarter period away. From (100, 50) to (130, 80) there are 3 degrees a pixel and the phase
    // is 60; x = 130 gives 450 degrees, a sine of 1 and y = 80. Equal heights give amplitude 0, a
    // flat line.
    if (second.y != first.y)
        phase = (rightOf == (second.y > first.y) ? 360.0f : 180.0f) - first.x * degreesPerPixel;
    const auto y = [&](int x) {
        const float degrees = static_cast<float>(x) * degreesPerPixel + phase;
        return static_cast<float>(first.y + amplitude * std::sin(degrees * 0.017453292519943295));
    };
    for (int i = 0; i < getWidth(); ++i)
        appendSegment({static_cast<float>(i), y(i)}, {static_cast<float>(i + 1), y(i + 1)});
}

// ---- LogarithmScrew --------------------------------------------------------------------------

LogarithmScrew::LogarithmScrew() {
    lineData->name = utf8("对数螺旋线");
    lineData->Id = 16;
}

void LogarithmScrew::computeCurve(juce::Point<float> first, juce::Point<float> second) {
    constexpr double pi = 3.141593;
    radiusLine = {first, second};
    // The radius grows by the golden ratio per full turn.
    const double golden = static_cast<float>((std::sqrt(5.0) + 1) / 2);
    const double growth = -0.5 * std::log(1 / golden) / pi;
    const double startRadius = first.getDistanceFrom(second);
    if (startRadius < 1)
        return;
    double startAngle;
    // atan covers only the right-hand half turn, so pi is added when second lies to the left.
    // Equal x would divide by zero and is set directly; y grows downwards, so above is -pi / 2.
    if (second.x != first.x)
        startAngle = std::atan((second.y - first.y) / static_cast<double>(second.x - first.x)) + (second.x < first.x ? pi : 0);
    else
        startAngle = second.y < first.y ? -pi / 2 : pi / 2;
    segments.clear();
    const double step = 0.05f;
    const auto limit = static_cast<double>(getWidth());
    // growth is positive, so the radius passes the component's width in the end and the loop
    // stops. A start radius of 100 reaches about 162 after one turn, in some 126 steps.
    for (double turned = step;; turned += step) {
        const double radius = std::exp(growth * turned) * startRadius;
        if (radius > limit)
            break;
        // The angle falls as the radius grows, which with y pointing down winds the spiral
        // counter-clockwise on screen.
        const double angle = startAngle - turned;
        appendSegment(second, {static_cast<float>(first.x + radius * std::cos(angle)),
                               static_cast<float>(first.y + radius * std::sin(angle))});
    }
}

void LogarithmScrew::drawCurve(juce::Graphics& g) {
    g.drawLine(radiusLine, lineData->Thick);
    drawSegments(g);
}
