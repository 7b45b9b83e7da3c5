/*
 * Turns presses, drags and releases into anchors in lineData, and the anchors into the list of
 * edges that painting, hit testing and the labels read. While a shape is being placed, the mouse
 * handlers write a preview straight into edges; once all anchors are in, paint rebuilds edges from
 * them before it strokes or labels. Derived shapes change how the edges are built, so edge order
 * matters: the first edge starts at the first anchor, and in the rectangles the last one ends at
 * the second. The bar-bound shapes also ask the chart, through signals, for bars and prices.
 */
#include "drawing/shape_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/figure_lines.h"
#include "look/text/utf8.h"

namespace {

// The value rounded to single precision in the format, or "--" when it could not be computed
// (a division by zero, or beyond single precision).
juce::String formatted(double value, const char* format) {
    // Tested before the cast, because converting a double outside the range of float is undefined.
    // NaN fails isfinite too, so 0/0 reads "--" just as 1/0 does.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return "--";
    return juce::String::formatted(format, static_cast<double>(static_cast<float>(value)));
}

}  // namespace

QvRect::QvRect() {
    keyPointCount = 2;
    lineData->name = utf8("矩形");
    lineData->Id = 29;
    lineData->font = juce::Font(15.0f);
    edges.assign(4, figure_lines::placeholder());
}

// edges[0] and edges[3] are the vertical sides, edges[1] and edges[2] the horizontal ones. With a
// (10, 20) and b (50, 80), r is (10, 80) and s is (50, 20). The label code reads b back from the
// end of the last edge, so it must stay there.
void QvRect::buildEdges(juce::Point<float>& a, juce::Point<float>& b) {
    const juce::Point<float> r(a.x, b.y), s(b.x, a.y);
    edges[0] = {a, r};
    edges[1] = {a, s};
    edges[2] = {r, b};
    edges[3] = {s, b};
}

void QvRect::mouseMove(const juce::MouseEvent& e) { showHoverCursorAt(pointerOf(e)); }

void QvRect::mouseDown(const juce::MouseEvent& e) { pressFirstAnchorOrEdit(e, false); }

void QvRect::mouseDrag(const juce::MouseEvent& e) {
    auto p = pointerOf(e);
    if (dragWhileEditing(p, resolved(p, true)) || state != statePlacing)
        return;
    // A copy, since buildEdges takes its corners by reference and may move them. The preview
    // follows the raw pointer; mouseUp stores the resolved point.
    auto first = lineData->KeyPoints[0]->position;
    buildEdges(first, p);
    repaint();
}

void QvRect::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        appendAnchor(resolved(pointerOf(e), true));
        finishPlacing();
    }
    endRelease(e, false);
}

// Hands over the stored positions themselves, so corners moved by an override, as in BoxLine, are
// written back to the anchors.
void QvRect::rebuildFromAnchors() {
    auto& anchors = lineData->KeyPoints;
    buildEdges(anchors.front()->position, anchors.back()->position);
}

void QvRect::strokeEdge(juce::Graphics& g, const juce::Line<float>& edge) { strokeStyledPath(g, edge); }

void QvRect::paint(juce::Graphics& g) {
    if (lineData->KeyPoints.empty() || hasUnplacedAnchor())
        return;
    g.setColour(drawnColour());
    // Must come before the strokes and labels, which read edges. While placing, the anchors are
    // incomplete and the preview has to survive the repaint.
    if (state != statePlacing && hasAllKeyPoints())
        rebuildFromAnchors();
    for (const auto& edge : edges)
        if (figure_lines::isLaidOut(edge))
            strokeEdge(g, edge);
    paintLabels(g);
    paintHandlesIfSelected(g);
}

bool QvRect::hitTestLine(juce::Point<float> point) {
    return figure_lines::anyWithin(edges, point, static_cast<float>(hitTolerance));
}

Triangle::Triangle() {
    keyPointCount = 3;
    lineData->name = utf8("三角形");
    lineData->Id = 32;
    edges.assign(3, figure_lines::placeholder());
}

void Triangle::buildPolygonEdges(juce::Point<float> a, juce::Point<float> b, juce::Point<float> c) {
    edges[0] = {a, b};
    edges[1] = {a, c};
    edges[2] = {b, c};
}

// Goes through the virtual builder, as mouseMove does, so Qv_Parallelogram overrides neither.
// Needs three anchors, which paint checks first.
void Triangle::rebuildFromAnchors() {
    const auto& anchors = lineData->KeyPoints;
    buildPolygonEdges(anchors[0]->position, anchors[1]->position, anchors[2]->position);
}

void Triangle::mouseMove(const juce::MouseEvent& e) {
    const auto& anchors = lineData->KeyPoints;
    // With the first side released, the pointer stands in for the third corner until the next
    // release adds it.
    if (state == statePlacing && anchors.size() == 2) {
        buildPolygonEdges(anchors[0]->position, anchors[1]->position, pointerOf(e));
        repaint();
    }
    QvRect::mouseMove(e);
}

void Triangle::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    if (dragWhileEditing(p, resolved(p, true)) || state != statePlacing)
        return;
    // During the first drag only side A-B is known. It is edges[0] in the parallelogram too, so
    // both shapes can share this handler.
    edges[0] = {lineData->KeyPoints[0]->position, resolved(p, true).position};
    repaint();
}

void Triangle::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        appendAnchor(resolved(pointerOf(e), true));
        // The first release leaves two anchors, one short, so the tool stays in statePlacing; the
        // next release adds the third and finishes.
        if (hasAllKeyPoints())
            finishPlacing();
        else
            repaint();
    }
    endRelease(e, false);
}

Qv_Parallelogram::Qv_Parallelogram() {
    lineData->name = utf8("平行四边形");
    lineData->Id = 33;
    edges.assign(4, figure_lines::placeholder());
}

void Qv_Parallelogram::buildPolygonEdges(juce::Point<float> a, juce::Point<float> b, juce::Point<float> c) {
    // The step from B to C, added to A: with A (0, 0), B (10, 0) and C (14, 6), D is (4, 6).
    const auto d = a + c - b;
    edges[0] = {a, b};
    edges[1] = {b, c};
    edges[2] = {c, d};
    edges[3] = {d, a};
}

SpaceTimeRectangle::SpaceTimeRectangle() {
    lineData->name = utf8("时空矩形");
    lineData->Id = 30;
}

KeyPoint SpaceTimeRectangle::located(juce::Point<float> p) {
    KeyPoint k(p);
    barLocateSignal(&k);
    return k;
}

void SpaceTimeRectangle::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    if (state == stateNew) {
        // A press off the bars adds nothing and leaves the tool in stateNew, so a later press can
        // still set the first corner.
        const auto k = located(p);
        if (!isOnBar(k))
            return;
        appendAnchor(k);
        changeState(statePlacing);
    } else if (state == stateSelected) {
        // The cursor decides what is grabbed: the hand moves the whole shape, any other goes to
        // pressSelected.
        if (!cursorIs(juce::MouseCursor::DraggingHandCursor)) {
            pressSelected(p, p);
            return;
        }
        const auto k = located(p);
        if (isOnBar(k))
            lastDragPos = k.position;
    }
}

void SpaceTimeRectangle::moveInsideBars(juce::Point<float> p) {
    const auto step = p - lastDragPos;
    // Tests every anchor before moving any, so the shape moves whole or not at all. With anchors
    // at x 5 and 40, a step of -10 would put the first at -5, and neither moves.
    for (const auto& anchor : lineData->KeyPoints) {
        const auto to = anchor->position + step;
        if (to.x < 0 || !isOnBar(located(to)))
            return;
    }
    moveWholeLine(p);
}

void SpaceTimeRectangle::mouseDrag(const juce::MouseEvent& e) {
    auto k = located(pointerOf(e));
    if (!isOnBar(k))
        return;
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        moveInsideBars(k.position);
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        if (activeKeyPoint < 0)
            return;
        replaceKeyPoint(activeKeyPoint, k);
    } else if (state == statePlacing) {
        buildEdges(lineData->KeyPoints[0]->position, k.position);
        repaint();
        // Leaves before dragging is set, which marks edits of a placed shape and not the preview.
        return;
    } else {
        return;
    }
    dragging = true;
    repaint();
}

void SpaceTimeRectangle::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        const auto k = located(pointerOf(e));
        if (isOnBar(k)) {
            appendAnchor(k);
            finishPlacing();
        }
    }
    endRelease(e, false);
}

void SpaceTimeRectangle::strokeEdge(juce::Graphics& g, const juce::Line<float>& edge) {
    // Exact comparison works because buildEdges copies the same x or y to both ends of a side. An
    // edge of zero length is stroked as a vertical one.
    if (edge.getStartX() == edge.getEndX())
        strokeStyledPath(g, edge);
    else if (edge.getStartY() == edge.getEndY())
        figure_lines::strokeDashed(g, edge, lineData->Thick);
}

float SpaceTimeRectangle::textWidth(const juce::String& text) const {
    return std::ceil(lineData->font.getStringWidthFloat(text));
}

std::vector<SpaceTimeRectangle::Label> SpaceTimeRectangle::measureLabels() {
    const auto& anchors = lineData->KeyPoints;
    // Nothing before the second corner is known (a damaged record's edges stay unset too).
    if (anchors.empty() || !figure_lines::isLaidOut(edges.back()))
        return {};
    const auto a = anchors.front()->position;
    const auto b = edges.back().getEnd();
    KeyPoint corner(b);
    // While placing there is no second anchor, so the chart supplies the price at the preview
    // corner; afterwards the anchor's stored price is used.
    if (anchors.size() < static_cast<std::size_t>(keyPointCount))
        resolveSignal(&corner, false);
    else
        corner.Price = anchors.back()->Price;
    float barStep = 0, gap = 0;
    barMetricsSignal(barStep, gap);

    const float h = lineData->font.getHeight();
    std::vector<Label> labels;
    // Bars spanned, rounded; "--" without a bar step.
    const float spanned = std::abs(a.x - b.x) / barStep + 0.5f;
    // Decided before the cast to int, since a step of 0 gives infinity or NaN. A width of 47 with
    // a step of 10 gives 5.2, cut to 5.
    const bool counted = barStep > 0 && spanned < static_cast<float>(std::numeric_limits<int>::max());
    const juce::String count = (counted ? juce::String(static_cast<int>(spanned)) : juce::String("--")) + "(T)";
    const float countWidth = textWidth(count);
    labels.push_back({count,
                      {static_cast<float>(static_cast<int>((a.x + b.x) / 2 - countWidth / 2)), std::min(a.y, b.y),
                       countWidth, h},
                      juce::Justification::centred});

    const double firstPrice = anchors.front()->Price;
    // Prices of 10 and then 12.5 read "2.50" and "25.00%". A first price of 0 makes the ratio
    // infinite or NaN, so it reads "--".
    const double diff = corner.Price - firstPrice;
    const juce::String diffText = formatted(diff, "%.2f");
    // The ratio of the difference as shown (single precision) to the first price.
    const double ratio = std::abs(diff) <= std::numeric_limits<float>::max()
                             ? static_cast<double>(static_cast<float>(diff)) / firstPrice
                             : std::numeric_limits<double>::quiet_NaN();
    const juce::String ratioText = formatted(ratio * 100.0, "%.2f%%");
    const float right = std::max(a.x, b.x);
    // y grows downwards. Each box starts at its corner's level and extends towards the other's:
    // with a.y 100, b.y 40 and h 15, the difference starts at 85 and the ratio at 40.
    const bool secondLower = b.y > a.y;
    labels.push_back({diffText, {right, secondLower ? a.y : a.y - h, textWidth(diffText) + 2, h}, juce::Justification::centred});
    labels.push_back({ratioText, {right, secondLower ? b.y - h : b.y, textWidth(ratioText) + 2, h}, juce::Justification::centred});
    return labels;
}

void SpaceTimeRectangle::drawMeasureLabels(juce::Graphics& g) {
    g.setFont(lineData->font);
    for (const auto& label : measureLabels())
        g.drawText(label.text, label.box, label.justification, true);
}

BoxLine::BoxLine() {
    lineData->name = utf8("箱体线");
    lineData->Id = 31;
}

void BoxLine::buildEdges(juce::Point<float>& a, juce::Point<float>& b) {
    // Starts from the opposite ends of the pane so that bars inside it replace both values. Highs
    // at y 40 and 25 with lows at 90 and 120 give top 25 and bottom 120.
    float top = static_cast<float>(getHeight()), bottom = 0;
    bars.clear();
    const bool firstIsLeft = a.x <= b.x;
    if (firstIsLeft)
        barsBetweenSignal(a, b, bars);
    else
        barsBetweenSignal(b, a, bars);
    for (const auto& bar : bars) {
        top = std::min(top, bar.points[CandleRecord::highPoint].y);
        bottom = std::max(bottom, bar.points[CandleRecord::lowPoint].y);
    }
    (firstIsLeft ? a : b).y = top;
    (firstIsLeft ? b : a).y = bottom;
    QvRect::buildEdges(a, b);
}

std::vector<SpaceTimeRectangle::Label> BoxLine::measureLabels() {
    if (bars.size() < 2)
        return {};
    // bars dates from the last buildEdges, so that must run first. Closes of 10 and 11 give
    // 10.00%; a first close of 0 gives "--".
    const double firstClose = bars.front().close;
    const double change = (bars.back().close - firstClose) / firstClose * 100.0;
    juce::Point<float> top(0, static_cast<float>(getHeight())), bottom(0, 0);
    double sum = 0;
    for (const auto& bar : bars) {
        if (top.y > bar.points[CandleRecord::highPoint].y)
            top = bar.points[CandleRecord::highPoint];
        if (bar.points[CandleRecord::lowPoint].y > bottom.y)
            bottom = bar.points[CandleRecord::lowPoint];
        sum += bar.close;
    }
    // The bars' points are pane positions, so they are resolved to get prices. A high of 12 and a
    // low of 10 give an amplitude of 20.00%.
    const auto high = resolved(top, false), low = resolved(bottom, false);
    const double amplitude = (high.Price - low.Price) / low.Price * 100.0;
    const double average = sum / static_cast<double>(bars.size());
    const juce::String text = utf8("K线:") + juce::String(static_cast<int>(bars.size())) + utf8(" 涨跌幅") +
                              formatted(change, "%.2f%%") + utf8(" 振幅") + formatted(amplitude, "%.2f%%") +
                              utf8(" 均") + formatted(average, "%.2f");
    // The left corner holds the top and the right one the bottom, so the lower left point takes
    // its x from the left corner and its y from the right.
    const auto first = edges.front().getStart(), second = edges.back().getEnd();
    const bool firstIsLeft = first.x <= second.x;
    const juce::Point<float> at = firstIsLeft ? juce::Point<float>(first.x, second.y) : juce::Point<float>(second.x, first.y);
    return {{text, {at.x, at.y, textWidth(text), lineData->font.getHeight()}, juce::Justification(0)}};
}
