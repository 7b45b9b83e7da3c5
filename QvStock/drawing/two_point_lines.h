// The two-point lines: a segment between two anchors and the members that derive another line
// from the same anchors (a full line across the pane, a ray, an arrow) or from one anchor (a
// horizontal or vertical line across the pane). They share the placing and editing protocol of
// Segment_Line: press, drag and release place a new line; on a finished line the cursor chosen
// on hover tells what a press and drag do (see line.h). The drawn geometry drawnLine is derived
// anew from the anchors on every paint, and is what the hit test measures against.
// Message thread only.
#pragma once

#include "drawing/line.h"

class Segment_Line : public CLine {
public:
    Segment_Line();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Within the hit tolerance of the drawn line, ends included.
    bool hitTestLine(juce::Point<float> point) override;

    const juce::Line<float>& getDrawnLine() const { return drawnLine; }

protected:
    // The drawn line from the two ends given by the anchors (or the pointer while placing).
    virtual juce::Line<float> deriveLine(juce::Point<float> start, juce::Point<float> end) const;
    virtual void strokeDrawnLine(juce::Graphics& g);
    // Drag of the members that extend the line: like the segment's, without the dragging flag,
    // the rubber band starting at the first anchor.
    void dragExtended(const juce::MouseEvent& e);
    // Releases the finished line: the state-2 release, a click selecting, and the final resolve.
    void release(const juce::MouseEvent& e, bool snapAtEnd);

    juce::Line<float> drawnLine{-1.0f, -1.0f, -1.0f, -1.0f};

private:
    // Whether the pointer may be on the figure as last painted: the drawn line or an anchor
    // where it was painted. False rules both out without reading the record; true (or no paint
    // from complete anchors yet) leaves it to the anchor lookup and the hit test.
    bool mayBeNear(juce::Point<float> p) const;

    // The anchors as last painted, and whether the last paint derived the line from them.
    juce::Point<float> paintedAnchors[2];
    float paintedPickRadius = 0;
    bool paintedFromAnchors = false;
};

class Straight_Line : public Segment_Line {
public:
    Straight_Line();
    void mouseDrag(const juce::MouseEvent& e) override { dragExtended(e); }

protected:
    juce::Line<float> deriveLine(juce::Point<float> start, juce::Point<float> end) const override;
};

class Ray_Line : public Segment_Line {
public:
    Ray_Line();
    void mouseDrag(const juce::MouseEvent& e) override { dragExtended(e); }

protected:
    juce::Line<float> deriveLine(juce::Point<float> start, juce::Point<float> end) const override;
};

class Arrow_Line : public Segment_Line {
public:
    Arrow_Line();

protected:
    void strokeDrawnLine(juce::Graphics& g) override;
};

// One anchor, placed on release; the line follows the pointer from the press.
class Horiz_Line : public Segment_Line {
public:
    Horiz_Line();
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

protected:
    juce::Line<float> deriveLine(juce::Point<float> start, juce::Point<float> end) const override;
    // The second point that gives the line its direction.
    virtual juce::Point<float> directionPoint(juce::Point<float> anchor) const { return anchor + juce::Point<float>(1, 0); }
};

class Vertical_Line : public Horiz_Line {
public:
    Vertical_Line();

protected:
    juce::Point<float> directionPoint(juce::Point<float> anchor) const override { return anchor + juce::Point<float>(0, 1); }
};
