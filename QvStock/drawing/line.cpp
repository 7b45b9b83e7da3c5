/*
 * Common behaviour of a drawn object: its states, cursors, anchor edits and the geometry used to
 * extend, mirror and shift segments. An object goes from new through placing to selected, and a
 * press off it makes it idle until it is clicked again. The cursor carries the decision between
 * events: showHoverCursorAt picks it, pressSelected and dragWhileEditing act on it, and endRelease
 * settles the anchors. Conversion between screen positions and bars or prices is left to the
 * handlers of positionSignal, resolveSignal and barLocateSignal.
 */
#include "drawing/line.h"

#include <cmath>

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_mgr.h"
#include "drawing/dashed_stroke.h"
#include "drawing/draw_line_tools.h"

namespace {

int currentSkinStyle() {
    auto* mgr = CLookAndFeelMgr::getInstanceWithoutCreating();
    // Style 0 stands in while no manager exists.
    return mgr != nullptr ? mgr->getStyle() : 0;
}

// The point of the segment nearest to p.
juce::Point<float> nearestOnSegment(const juce::Line<float>& segment, juce::Point<float> p) {
    // The segment is not treated as endless: for a point past one end, that end is the nearest
    // point. parallelThrough and mirrorPoint depend on this.
    juce::Point<float> n;
    segment.getDistanceFromPoint(p, n);
    return n;
}

}  // namespace

CLine::CLine() : lineData(std::make_unique<Line_Data>()) {
    makePenCursor(1);
    showPenCursor();
}

CLine::~CLine() {
    stateSignal.disconnect_all_slots();
    settingsSignal.disconnect_all_slots();
    disconnectConversions();
}

void CLine::makePenCursor(int hotSpotBelow) {
    const juce::Image pen = loadEmbeddedSkinImage(currentSkinStyle(), drawing_tools::penImageId);
    // The hot spot is on the image's left edge, counted up from its bottom: a 24-pixel-high pen
    // with 1 gets row 23.
    if (pen.isValid())
        penCursor = juce::MouseCursor(pen, 0, pen.getHeight() - hotSpotBelow);
    else
        penCursor = juce::MouseCursor(juce::MouseCursor::CrosshairCursor);
}

void CLine::lookAndFeelChanged() {
    if (!cursorIsPen())
        return;
    makePenCursor(0);
    showPenCursor();
}

// Screen positions depend on the component's size, so they are derived again from the stored bar
// and price.
void CLine::resized() { updateAnchorPositions(); }

void CLine::readFromTree(const boost::property_tree::ptree& node) { lineData->readFromTree(node); }

void CLine::writeToTree(boost::property_tree::ptree& array) const { lineData->writeToTree(array); }

void CLine::strokeStyledPath(juce::Graphics& g, const juce::Line<float>& line) const {
    static const float dashDot[] = {2.0f, 4.0f, 8.0f, 4.0f};
    static const float dotted[] = {2.0f, 4.0f};
    // Modes other than 2 and 3 are drawn solid.
    if (lineData->LineMode == 2)
        drawing_strokes::strokeDashed(g, line, dashDot, 4, lineData->Thick);
    else if (lineData->LineMode == 3)
        drawing_strokes::strokeDashed(g, line, dotted, 2, lineData->Thick);
    else
        g.drawLine(line, lineData->Thick);
}

// Everywhere counts as a hit unless a tool overrides this with a distance test.
bool CLine::hitTestLine(juce::Point<float>) { return true; }

void CLine::updateAnchorPositions() {
    // While the pointer is setting the positions, working them out again from the record would
    // overwrite them.
    if (dragging || state == statePlacing)
        return;
    for (auto& k : lineData->KeyPoints)
        positionSignal(k.get());
}

juce::Line<float> CLine::extendToBounds(juce::Line<float> segment) const {
    const auto bounds = getLocalBounds().toFloat();
    const float dx = std::abs(segment.getStartX() - segment.getEndX());
    const float dy = std::abs(segment.getStartY() - segment.getEndY());
    // Two equal points have no direction, so a 45-degree one is assumed. dx and dy stay 0, which
    // selects the top and bottom edges below.
    if (segment.getStart() == segment.getEnd())
        segment.setEnd(segment.getEnd() + juce::Point<float>(1.0f, 1.0f));
    juce::Line<float> edgeA, edgeB;
    // A steep line is cut with the top and bottom edges, a flat one with the left and right, so it
    // is never parallel to them. In a 200 by 100 area, (50,20)-(60,40) becomes (40,0)-(90,100).
    // The ends can lie outside the other two sides.
    if (dy >= dx) {
        edgeA = {bounds.getTopLeft(), bounds.getTopRight()};
        edgeB = {bounds.getBottomLeft(), bounds.getBottomRight()};
    } else {
        edgeA = {bounds.getTopLeft(), bounds.getBottomLeft()};
        edgeB = {bounds.getTopRight(), bounds.getBottomRight()};
    }
    return {segment.getIntersection(edgeA), segment.getIntersection(edgeB)};
}

// The lowest index wins where anchors overlap, and the radius itself counts: with radius 5 a
// pointer 3 across and 4 down still hits. An unplaced anchor never matches, because its squared
// distance overflows to infinity.
int CLine::findKeyPointAt(juce::Point<float> point) const {
    for (std::size_t i = 0; i < lineData->KeyPoints.size(); ++i) {
        const KeyPoint& k = *lineData->KeyPoints[i];
        const float radius = static_cast<float>(k.pickRadius);
        if (k.position.getDistanceSquaredFrom(point) <= radius * radius)
            return static_cast<int>(i);
    }
    return -1;
}

void CLine::moveWholeLine(juce::Point<float> point) {
    const KeyPoint pointer = resolved(point, false);
    // From the centre of the bar the last drag position lies in: an object grabbed anywhere in a
    // bar's slot, the gap right of its candle included, moves by the bars the pointer crosses.
    const juce::Point<float> step = pointer.position - resolved(lastDragPos, false).position;
    for (auto& k : lineData->KeyPoints) {
        // With bars 10 pixels wide centred at 5 and 15, a grab at 8 dragged to 12 shifts every
        // anchor by 10, not by 4.
        k->position += step;
        resolveSignal(k.get(), false);
    }
    // Keeps the resolved point, so the next step is measured from where the anchors were moved to.
    lastDragPos = pointer.position;
}

void CLine::setKeyPointPosition(int index, juce::Point<float> point) {
    // Price, time and offset keep their old values until the anchor is resolved, which endRelease
    // does.
    lineData->KeyPoints[static_cast<std::size_t>(index)]->position = point;
}

// The anchor keeps its own pickRadius. The index must be valid, as it is not checked.
void CLine::replaceKeyPoint(int index, const KeyPoint& from) {
    KeyPoint& k = *lineData->KeyPoints[static_cast<std::size_t>(index)];
    k.position = from.position;
    k.Price = from.Price;
    k.Time = from.Time;
    k.Offset = from.Offset;
}

bool CLine::canRaiseToFront() {
    auto* modal = juce::Component::getCurrentlyModalComponent();
    int counted = 0;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i) {
        auto* window = dynamic_cast<juce::ResizableWindow*>(juce::TopLevelWindow::getTopLevelWindow(i));
        if (window != nullptr && window->isVisible() && window != modal)
            ++counted;
    }
    // True with one ordinary window, even under a modal dialog; a second visible resizable window
    // makes it false, and the object is then not raised while hovering.
    return counted < 2;
}

juce::Colour CLine::drawnColour() const {
    const auto colour = lineData->Color;
    const auto background = findColour(colour_ids::componentBackground);
    // A line in the background's own colour would not show, so it gets the contrasting colour with
    // its alpha kept: half-transparent black on black is drawn as half-transparent white. Alpha is
    // left out of the comparison.
    if (colour.isTransparent() || colour.withAlpha(1.0f) != background.withAlpha(1.0f))
        return colour;
    return background.contrasting(1.0f).withAlpha(colour.getFloatAlpha());
}

void CLine::drawKeyPointHandle(juce::Graphics& g, const KeyPoint& anchor) {
    g.setColour(juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::drawingAnchor));
    // The square reaches 5 pixels to each side, like the default pickRadius. The graphics colour
    // stays changed, so handles are painted after the lines.
    g.fillRect(juce::Rectangle<float>(10.0f, 10.0f).withCentre(anchor.position));
}

juce::Point<float> CLine::mirrorPoint(const juce::Line<float>& segment, juce::Point<float> point) {
    const auto n = nearestOnSegment(segment, point);
    // Across a segment at height 10, (4,3) maps to (4,17). A point past an end is mirrored through
    // that end.
    return n * 2.0f - point;
}

juce::Line<float> CLine::parallelThrough(const juce::Line<float>& segment, juce::Point<float> point) {
    // Segment (0,10)-(20,10) through (5,30) becomes (0,30)-(20,30). Past an end the shift is also
    // sideways: through (25,30) it becomes (5,30)-(25,30), so the result always touches the point.
    const auto step = point - nearestOnSegment(segment, point);
    return {segment.getStart() + step, segment.getEnd() + step};
}

juce::Line<float> CLine::extendRay(const juce::Line<float>& segment) const {
    const auto bounds = getLocalBounds().toFloat();
    const auto start = segment.getStart(), end = segment.getEnd();
    const float dx = std::abs(start.x - end.x);
    const float dy = std::abs(start.y - end.y);
    juce::Line<float> edge;
    // Only the edge the ray heads for is used, so the start stays put: in a 200 by 100 area,
    // (50,20) towards (60,40) ends at (90,100).
    if (dy >= dx)
        edge = end.y < start.y ? juce::Line<float>(bounds.getTopLeft(), bounds.getTopRight())
                               : juce::Line<float>(bounds.getBottomLeft(), bounds.getBottomRight());
    else
        edge = end.x < start.x ? juce::Line<float>(bounds.getTopLeft(), bounds.getBottomLeft())
                               : juce::Line<float>(bounds.getTopRight(), bounds.getBottomRight());
    return {start, segment.getIntersection(edge)};
}

void CLine::showCursor(juce::MouseCursor::StandardCursorType type) {
    if (cursorKind == static_cast<int>(type))
        return;
    cursorKind = static_cast<int>(type);
    setMouseCursor(type);
}

void CLine::showPenCursor() {
    cursorKind = penCursorKind;
    setMouseCursor(penCursor);
}

bool CLine::showsHoverCursor() const {
    return cursorIs(juce::MouseCursor::DraggingHandCursor) || cursorIs(juce::MouseCursor::PointingHandCursor) ||
           cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor) || cursorIsPen();
}

// showEditingCursor picks this cursor only while the delete command is selected in the toolbox, so
// it doubles as the mark of delete mode.
bool CLine::showsDeleteCursor() const { return cursorIs(juce::MouseCursor::TopEdgeResizeCursor); }

bool CLine::isEngaged() const {
    return state == statePlacing || cursorIs(juce::MouseCursor::PointingHandCursor) ||
           cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor) ||
           cursorIs(juce::MouseCursor::DraggingHandCursor) || cursorIs(juce::MouseCursor::TopEdgeResizeCursor);
}

void CLine::applyHideFlag() {
    setVisible(!lineData->IsHide);
    // The toolbox is told only when the object is hidden; showing it again leaves the selected
    // tool alone.
    if (lineData->IsHide)
        if (auto* tools = CDrawLineTools::getInstanceWithoutCreating())
            tools->selectTool(drawing_tools::hideShowCommand);
}

void CLine::applyStyle(const Line_Data& record) {
    lineData->copyStyle(record);
    applyHideFlag();
    repaint();
}

void CLine::changeState(int newState) {
    // settleLastAnchor reads this flag, so each placing must start with it cleared. The state is
    // set before the signal so that slots see the new one.
    if (newState == statePlacing)
        clickedWhilePlacing = false;
    state = newState;
    stateSignal(newState);
}

// The cursor set by the last hover decides: move the whole object, drag one anchor, or deselect.
// grabAt is the point the drag is measured from and may differ from the pointer.
void CLine::pressSelected(juce::Point<float> pointer, juce::Point<float> grabAt) {
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        lastDragPos = grabAt;
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        activeKeyPoint = findKeyPointAt(pointer);
    } else {
        changeState(stateIdle);
        selected = false;
        repaint();
    }
}

void CLine::selectOnClick() {
    // With the delete cursor showing, a click does not select.
    if (state == stateIdle && cursorIs(juce::MouseCursor::PointingHandCursor)) {
        changeState(stateSelected);
        selected = true;
        repaint();
    }
}

void CLine::endRelease(const juce::MouseEvent& e, bool snap) {
    // Runs first, so an object selected by this very click also has its anchors resolved below.
    selectOnClick();
    if (e.mods.isLeftButtonDown() && state == stateSelected) {
        for (auto& k : lineData->KeyPoints)
            resolveSignal(k.get(), snap);
        // Lets updateAnchorPositions place the anchors again.
        dragging = false;
    }
}

KeyPoint CLine::resolved(juce::Point<float> at, bool snap) {
    // Only the position is known here; the handler fills in the rest, and without one the price
    // and time keep their "none" values.
    KeyPoint k(at);
    resolveSignal(&k, snap);
    return k;
}

KeyPoint CLine::located(juce::Point<float> at) {
    KeyPoint k(at);
    barLocateSignal(&k);
    return k;
}

int CLine::selectedToolboxTool() {
    auto* tools = CDrawLineTools::getInstanceWithoutCreating();
    return tools != nullptr ? tools->getSelectedToolId() : -1;
}

void CLine::releaseToolboxButton() {
    if (auto* tools = CDrawLineTools::getInstanceWithoutCreating())
        tools->deselectTool(lineData->Id);
}

void CLine::appendAnchor(const KeyPoint& anchor) { lineData->KeyPoints.push_back(std::make_unique<KeyPoint>(anchor)); }

void CLine::showHoverCursorAt(juce::Point<float> p) {
    if (state == stateNew || state == statePlacing)
        return;
    const int anchor = findKeyPointAt(p);
    // An anchor counts even where the line itself is missed, so it can be grabbed anywhere within
    // its radius.
    if (anchor < 0 && !hoverHit(p)) {
        showCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    showEditingCursor(anchor >= 0);
}

void CLine::showEditingCursor(bool overAnchor) {
    if (canRaiseToFront())
        toFront(true);
    // Checked before the selection, so the delete command also takes precedence over editing a
    // selected object.
    if (selectedToolboxTool() == drawing_tools::deleteLineCommand)
        showCursor(juce::MouseCursor::TopEdgeResizeCursor);
    else if (selected)
        showCursor(overAnchor ? juce::MouseCursor::UpDownLeftRightResizeCursor : juce::MouseCursor::DraggingHandCursor);
    else
        showCursor(juce::MouseCursor::PointingHandCursor);
}

void CLine::pressFirstAnchorOrEdit(const juce::MouseEvent& e, bool snap) {
    if (!e.mods.isLeftButtonDown())
        return;
    notePlacingPress();
    const auto p = e.getPosition().toFloat();
    if (state == stateNew) {
        appendAnchor(resolved(p, snap));
        changeState(statePlacing);
    } else if (state == stateSelected) {
        pressSelected(p, p);
    }
}

// True means the drag was an edit, even when no anchor was caught; false lets the caller go on
// with placing. Without wholeAnchor only the position changes.
bool CLine::dragWhileEditing(juce::Point<float> moveTo, const KeyPoint& anchor, bool wholeAnchor) {
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        moveWholeLine(moveTo);
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        if (activeKeyPoint < 0)
            return true;
        if (wholeAnchor)
            replaceKeyPoint(activeKeyPoint, anchor);
        else
            setKeyPointPosition(activeKeyPoint, anchor.position);
    } else {
        return false;
    }
    dragging = true;
    repaint();
    return true;
}

void CLine::finishPlacing() {
    changeState(stateSelected);
    releaseToolboxButton();
    selected = true;
    repaint();
}

bool CLine::anchorsCoincide() const {
    const auto& anchors = lineData->KeyPoints;
    // Only the first and last anchors are compared, and exactly; a single anchor never coincides.
    return anchors.size() >= 2 && anchors.front()->position == anchors.back()->position;
}

// Ends placing when the last anchor lies apart from the first. Otherwise that anchor is removed:
// without clickedWhilePlacing the object stays in placing and waits for another release, with it
// the placing is given up and the object is new again, without anchors.
bool CLine::settleLastAnchor() {
    if (!anchorsCoincide()) {
        finishPlacing();
        return true;
    }
    auto& anchors = lineData->KeyPoints;
    if (!anchors.empty())
        anchors.pop_back();
    if (clickedWhilePlacing) {
        anchors.clear();
        changeState(stateNew);
    }
    repaint();
    return false;
}

// One such anchor is enough to stop a paint, as its -FLT_MAX coordinates would spoil every line
// derived from it.
bool CLine::hasUnplacedAnchor() const {
    for (const auto& k : lineData->KeyPoints)
        if (k->isUnplaced())
            return true;
    return false;
}

void CLine::paintHandlesIfSelected(juce::Graphics& g) const {
    if (selected)
        for (const auto& k : lineData->KeyPoints)
            drawKeyPointHandle(g, *k);
}
