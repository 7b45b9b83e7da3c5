// The base of every drawn object: a transparent component over the whole drawing area of the
// line manager that holds one Line_Data record and paints its own figure.
//
// A line does not know the chart. It asks for every conversion between its anchors' chart terms
// (bar time, offset, price) and screen positions on its signals, which the line manager relays
// to the chart; every slot runs synchronously inside the emitting call, so the answer is in the
// KeyPoint (or the references) right after the emit. With no slot connected nothing changes.
//
// States: 1 new (no anchor; pen cursor), 2 placing, 4 idle, 5 selected (handles shown). The
// cursor is the editing mode: mouseMove sets it and the next press and drag read it back
// (pointing hand: a release selects; dragging hand: a drag moves the whole object; the
// four-way arrows: a drag moves the anchor under the pointer; top-edge resize: the toolbox's
// delete tool is active and a press deletes the object).
//
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/candle_record.h"
#include "drawing/key_point.h"
#include "drawing/line_data.h"

// The conversions a line asks of the chart (see above), on a line and relayed by the manager.
struct ChartConversionSignals {
    // Sets position from Time, Offset and Price; unplaced when the chart has no such bar.
    boost::signals2::signal<void(KeyPoint*)> positionSignal;
    // Fills Price, Time and Offset from the position and moves x onto that bar.
    boost::signals2::signal<void(KeyPoint*)> barLocateSignal;
    // Fills Price, Time and Offset and moves the position to the slot's centre; with the flag,
    // snaps to the bar's open, high, low or close within pickRadius.
    boost::signals2::signal<void(KeyPoint*, bool)> resolveSignal;
    // Writes the bar step and the gap in pixels.
    boost::signals2::signal<void(float&, float&)> barMetricsSignal;
    // Appends the drawn bars from the one under the first point to the one under the second.
    boost::signals2::signal<void(juce::Point<float>&, juce::Point<float>&, std::vector<CandleRecord>&)>
        barsBetweenSignal;

    void disconnectConversions() {
        positionSignal.disconnect_all_slots();
        barLocateSignal.disconnect_all_slots();
        resolveSignal.disconnect_all_slots();
        barMetricsSignal.disconnect_all_slots();
        barsBetweenSignal.disconnect_all_slots();
    }
};

class CLine : public juce::Component, public ChartConversionSignals {
public:
    static constexpr int stateNew = 1;
    static constexpr int statePlacing = 2;
    static constexpr int stateIdle = 4;
    static constexpr int stateSelected = 5;

    CLine();
    ~CLine() override;

    void mouseMove(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    // Rebuilds the pen cursor from the new skin while it is shown.
    void lookAndFeelChanged() override;
    void resized() override;

    // Forward to the record's reader and writer.
    virtual void readFromTree(const boost::property_tree::ptree& node);
    virtual void writeToTree(boost::property_tree::ptree& array) const;
    // Strokes the line in the record's width and line mode, in the context's colour.
    virtual void strokeStyledPath(juce::Graphics& g, const juce::Line<float>& line) const;
    // Whether the point (component coordinates) lies on the drawn figure.
    virtual bool hitTestLine(juce::Point<float> point);
    // Asks the chart for every anchor's screen position, except while dragging or placing.
    virtual void updateAnchorPositions();
    // The infinite line through the segment's ends, cut at the top and bottom edges when it is
    // at least as steep as 45 degrees, else at the left and right edges. A zero-length segment
    // is first given the direction (1, 1).
    virtual juce::Line<float> extendToBounds(juce::Line<float> segment) const;

    // Index of the first anchor within its pick radius of the point; -1 for none.
    int findKeyPointAt(juce::Point<float> point) const;
    // Moves every anchor by the pointer's movement since the last drag position, in whole bars.
    void moveWholeLine(juce::Point<float> point);
    void setKeyPointPosition(int index, juce::Point<float> point);
    // Copies position, price, time and offset (not the pick radius) into the anchor at index.
    void replaceKeyPoint(int index, const KeyPoint& from);
    // False while two or more visible resizable windows are open besides a modal one.
    static bool canRaiseToFront();
    // The record's colour as the figure is drawn: a colour that is the skin's background (white
    // chosen under the black skin, shown in the white one) is drawn in the colour that stands out
    // from that background; the record keeps the colour the user chose.
    juce::Colour drawnColour() const;
    // A 10 x 10 square in the skin's handle colour centred on the anchor.
    static void drawKeyPointHandle(juce::Graphics& g, const KeyPoint& anchor);
    // 2n - point, n the segment's point nearest to point.
    static juce::Point<float> mirrorPoint(const juce::Line<float>& segment, juce::Point<float> point);
    // The segment moved so that its nearest point to point lies on point.
    static juce::Line<float> parallelThrough(const juce::Line<float>& segment, juce::Point<float> point);
    // The start kept and the end moved to where the line from start through end leaves the
    // component.
    juce::Line<float> extendRay(const juce::Line<float>& segment) const;

    bool showsHoverCursor() const;
    bool showsDeleteCursor() const;
    // Being placed, or the pointer is on it.
    bool isEngaged() const;
    // Shows or hides the object by its record's hidden flag; a hidden one marks the toolbox's
    // hide command selected.
    void applyHideFlag();
    // Takes the record's style (the settings dialog's choice), shows or hides and repaints.
    virtual void applyStyle(const Line_Data& record);

    Line_Data& getLineData() { return *lineData; }
    const Line_Data& getLineData() const { return *lineData; }
    int getState() const { return state; }
    void setState(int newState) { state = newState; }
    bool isSelected() const { return selected; }
    void setSelected(bool shouldBeSelected) { selected = shouldBeSelected; }
    int getKeyPointCount() const { return keyPointCount; }
    // All anchors the tool needs are in the record.
    bool hasAllKeyPoints() const { return static_cast<int>(lineData->KeyPoints.size()) == keyPointCount; }

    boost::signals2::signal<void(int)> stateSignal;
    boost::signals2::signal<void()> settingsSignal;

protected:
    // Sets the state and reports it.
    void changeState(int newState);
    // The anchor with the chart's answer to resolveSignal.
    KeyPoint resolved(juce::Point<float> at, bool snap);
    // The anchor with the chart's answer to barLocateSignal: on the bar under it, Offset counting
    // the slots past the last drawn bar.
    KeyPoint located(juce::Point<float> at);
    // Sets the cursor (the mode the next press and drag read back).
    void showCursor(juce::MouseCursor::StandardCursorType type);
    void showPenCursor();
    bool cursorIs(juce::MouseCursor::StandardCursorType type) const { return cursorKind == static_cast<int>(type); }
    bool cursorIsPen() const { return cursorKind == penCursorKind; }
    // The toolbox's selected tool; -1 without a toolbox.
    static int selectedToolboxTool();
    // Releases the toolbox button of this object's tool.
    void releaseToolboxButton();

    // The steps every tool shares.
    // The pointer's position in this component.
    static juce::Point<float> pointerOf(const juce::MouseEvent& e) { return e.getPosition().toFloat(); }
    // Appends a copy of the anchor to the record.
    void appendAnchor(const KeyPoint& anchor);
    // The hover of a finished object: over an anchor (first) or the figure (hoverHit), the
    // raise-to-front rule and the editing cursor (the delete cursor while the toolbox's delete
    // tool is picked; selected, the four-way arrows over an anchor or the dragging hand over the
    // figure; else the pointing hand); elsewhere the normal cursor. Nothing while new or placing.
    void showHoverCursorAt(juce::Point<float> p);
    // The pointer is on the object: raised to the front where allowed, then the delete cursor
    // while the toolbox's delete command is chosen, else the anchor or whole-object cursor when
    // selected, else the pointing hand.
    void showEditingCursor(bool overAnchor);
    // What the hover counts as on the figure; a tool whose hover reaches further than its hit
    // test widens it.
    virtual bool hoverHit(juce::Point<float> p) { return hitTestLine(p); }
    // The press of a tool that places its first anchor with it: only the left button; a new
    // object gets its first anchor (snapped on request) and is placing; a selected one is
    // pressed as below, grabbed at the pointer.
    void pressFirstAnchorOrEdit(const juce::MouseEvent& e, bool snap);
    // A press on the selected object, by the cursor: the dragging hand grabs the whole object
    // at grabAt, the four-way arrows the anchor under the pointer; any other cursor deselects.
    void pressSelected(juce::Point<float> pointer, juce::Point<float> grabAt);
    // A drag in an editing mode, by the cursor: the dragging hand moves the whole object to
    // moveTo, the four-way arrows move the active anchor to the anchor given (all of it, or its
    // position only without wholeAnchor); sets the dragging flag and repaints. False when the
    // cursor shows neither mode.
    bool dragWhileEditing(juce::Point<float> moveTo, const KeyPoint& anchor, bool wholeAnchor = true);
    // The last anchor placed: selected, reported, the toolbox button released.
    void finishPlacing();
    // A press while placing: the click that is to place the last anchor (click, move, click).
    void notePlacingPress() { clickedWhilePlacing = clickedWhilePlacing || state == statePlacing; }
    // The placing release of a two-anchor object whose last anchor has just been appended. An
    // object whose anchors stand on one point is not made: released where it was pressed, it takes
    // its last anchor back and waits, placing, for the click that places it; on a second click
    // there it is dropped and new again, nothing of it saved. Otherwise it is finished. True when
    // it is.
    bool settleLastAnchor();
    // Whether the first and the last anchor stand on one point.
    bool anchorsCoincide() const;
    // Whether the chart could not place one of the anchors (nothing is painted then).
    bool hasUnplacedAnchor() const;
    // Every anchor's handle while the object is selected.
    void paintHandlesIfSelected(juce::Graphics& g) const;
    // A click on an idle object under the pointing hand selects it.
    void selectOnClick();
    // The end of every release: selectOnClick; then after a left release on the selected object every anchor is resolved again (snapped to
    // the bar's prices with the flag) and the drag ends.
    void endRelease(const juce::MouseEvent& e, bool snap);

    std::unique_ptr<Line_Data> lineData;
    int keyPointCount = 0;
    int state = stateNew;
    bool selected = false;
    bool dragging = false;
    unsigned int hitTolerance = 3;
    juce::Point<float> lastDragPos;
    int activeKeyPoint = -1;
    // Set by a press while placing; cleared when placing starts.
    bool clickedWhilePlacing = false;
    juce::MouseCursor penCursor;

private:
    void makePenCursor(int hotSpotBelow);

    static constexpr int penCursorKind = -1;
    // The cursor shown: a standard cursor type or penCursorKind. The manager asks every line
    // on every mouse move, so this is what the modes are read from.
    int cursorKind = penCursorKind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CLine)
};

namespace drawing_tools {
// Tool id of the toolbox's delete-one-object command.
constexpr int deleteLineCommand = 47;
constexpr int hideShowCommand = 46;
constexpr int deleteAllCommand = 48;
constexpr int settingsCommand = 50;
constexpr int layoutCommand = 51;
constexpr int freehandPen = 70;
// The skin picture of the pen cursor.
constexpr int penImageId = 24;
}  // namespace drawing_tools
