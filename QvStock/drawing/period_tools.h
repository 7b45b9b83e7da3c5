// The period tools: vertical lines across the price pane at distances in bars derived from the
// anchors, each labelled at the foot of the pane with its distance in bars.
//
// CPeriod_Line is the family's root and the equal-period tool: two anchors give a period, which
// is repeated from the second anchor to the edge of the pane. Its members change the derived
// lines (buildGuideLines), the labels' places (guideLabelPlace) or the anchors; the guide lines, their
// hit test, the hover and the drags of a selected object are those of every guide-line tool
// (guide_line_tool.h).
//
// Every anchor and every pointer position is resolved onto a bar centre (never snapped to a
// price), so counts are whole bars and derived lines stand on bars, also past the last bar.
// The guide lines are rebuilt from the anchors' screen positions on every paint of a finished
// object and on every placing drag; while an object is placed they follow the pointer. Bar
// counts come from the chart's bar step at that moment; while the chart gives no step (no bars
// loaded) a count is unknown: its label reads "--" and nothing is derived from it.
//
// Message thread only.
#pragma once

#include <optional>

#include "drawing/guide_line_tool.h"

class CPeriod_Line : public GuideLineTool {
public:
    CPeriod_Line();

    void mouseDown(const juce::MouseEvent&) override;
    // A selected object dragged whole or by an anchor, else a placing drag.
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

protected:
    // Appends the derived lines to guideLines, from the guide lines already there.
    void buildGuideLines() override;
    // A guide line's label in the pane's bottom row, just right of its line.
    std::optional<juce::Point<float>> guideLabelPlace(const GuideLine& guide) const override;

    // The first press of a new object (state 1); the root sets the first anchor and its line.
    virtual void startPlacing(juce::Point<float> pointer);
    // The line of the first anchor while the object is placed; the root's crosses the pane.
    virtual juce::Line<float> firstAnchorLine(juce::Point<float> anchor) const { return verticalThrough(anchor); }
    // A drag while placing, with the resolved pointer; the root shows the second anchor's line
    // and everything derived from it.
    virtual void dragPlacing(const KeyPoint& pointer);
    // A drag of the anchor grabbed on a selected object to the resolved pointer; the root sets
    // its screen position (bar and price follow on release).
    void moveAnchor(int index, const KeyPoint& pointer) override { setKeyPointPosition(index, pointer.position); }
    // The release while placing, with the resolved pointer; the root adds the last anchor and
    // finishes the object.
    virtual void releasePlacing(KeyPoint pointer);
    // Rebuilds guideLines from the record's anchors (all placed, as many as the tool needs).
    virtual void rebuildFromAnchors();
    // Strokes the guide lines and their labels.
    virtual void paintGuides(juce::Graphics& g);

    // The chart's bar step in pixels; empty when it is not positive (no bars loaded).
    std::optional<float> barStep();
    // Bars from xa to xb: (xa - xb) / bar step, rounded halves away from zero; empty without a
    // bar step.
    std::optional<int> barCount(float xa, float xb);
    // A guide line labelled with a count, without its sign or with it; "--" for no count.
    static GuideLine countGuide(const juce::Line<float>& line, std::optional<int> count);
    static GuideLine signedCountGuide(const juce::Line<float>& line, std::optional<int> count);
    // The vertical line through p from the top to the bottom of the component.
    juce::Line<float> verticalThrough(juce::Point<float> p) const;
    // The line moved right by dx and extended to the top and bottom edges.
    juce::Line<float> shiftedAcross(const juce::Line<float>& line, float dx) const;
    // The first press of a tool whose first drag draws it: the first anchor, state 2, nothing
    // to show yet.
    void placeFirstAnchorOnly(juce::Point<float> pointer);
    // Strokes every guide line in the record's style, without labels.
    void strokeGuides(juce::Graphics& g) { paintGuideLines(g, guideLines.size(), false); }
    juce::Point<float> anchorAt(std::size_t index) const { return lineData->KeyPoints[index]->position; }
    float rightEdge() const { return static_cast<float>(getWidth()); }

private:
    void keepFirstAndAppend(const GuideLine& guide);
};

// Fibonacci periods: after the two anchor lines, further lines at gaps of 1, 2, 3, 5, 8 ...
// times the anchors' period, each labelled with its gap in bars (at most 16, only those inside
// the pane).
class CFibonacci_Line : public CPeriod_Line {
public:
    CFibonacci_Line();

protected:
    void buildGuideLines() override;
};

// The second anchor's line mirrored about the first anchor's line; no text.
class SymmetricLine : public CPeriod_Line {
public:
    SymmetricLine();

protected:
    void buildGuideLines() override;
    std::optional<juce::Point<float>> guideLabelPlace(const GuideLine&) const override { return {}; }
};

// One anchor, which follows the pointer while the button is held; lines 4, 9, 16 ... 324 bars
// (the squares of 2 to 18) to its right.
class FreePeriod : public CPeriod_Line {
public:
    FreePeriod();

protected:
    void buildGuideLines() override;
    void startPlacing(juce::Point<float> pointer) override;
    void dragPlacing(const KeyPoint& pointer) override;
    void rebuildFromAnchors() override;
};
