// The shape tools: outlines over the price pane (never filled), painted and hit-tested from
// their list of edges, which is rebuilt from the anchors on every paint (while placing, the
// preview sets it). The inside of a shape does not hit.
// - QvRect (2 anchors, opposite corners; press-drag-release).
// - Triangle (3; press-drag-release for the first side, a click for the third corner, which
//   follows the pointer in between) and Qv_Parallelogram (3; the fourth corner A + C - B).
// - SpaceTimeRectangle (2): corners only on bars inside the data (pointer positions right of
//   the last bar are ignored, a move that would take a corner there or left of the pane is
//   refused); labelled with the bars it spans, "%d(T)", and the price change and its ratio
//   between its corners. Price sides dashed.
// - BoxLine (2): spans the highest high and the lowest low of the bars between its corners and
//   is labelled "K线:n 涨跌幅c% 振幅a% 均m" below its bottom edge.
// A value that cannot be computed (a bar step or a price of 0) reads "--". Labels use the
// record's font, which the constructor makes the plain default face of height 15.
// Message thread only.
#pragma once

#include <vector>

#include "drawing/line.h"

class QvRect : public CLine {
public:
    QvRect();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Within the hit tolerance of an edge.
    bool hitTestLine(juce::Point<float> point) override;

    // The rectangle on opposite corners a and b: a to (a.x, b.y), a to (b.x, a.y), then on to b
    // from each. A member may move the corners it is given.
    virtual void buildEdges(juce::Point<float>& a, juce::Point<float>& b);

    const std::vector<juce::Line<float>>& getEdges() const { return edges; }

protected:
    // The edges from the anchors (all placed).
    virtual void rebuildFromAnchors();
    virtual void strokeEdge(juce::Graphics& g, const juce::Line<float>& edge);
    virtual void paintLabels(juce::Graphics&) {}

    std::vector<juce::Line<float>> edges;
};

class Triangle : public QvRect {
public:
    Triangle();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    // A-B, A-C, B-C.
    virtual void buildPolygonEdges(juce::Point<float> a, juce::Point<float> b, juce::Point<float> c);

protected:
    void rebuildFromAnchors() override;
};

class Qv_Parallelogram : public Triangle {
public:
    Qv_Parallelogram();
    // A-B, B-C, C-D, D-A with D = A + C - B, the corner opposite B.
    void buildPolygonEdges(juce::Point<float> a, juce::Point<float> b, juce::Point<float> c) override;
};

class SpaceTimeRectangle : public QvRect {
public:
    SpaceTimeRectangle();

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    // One text of the labels and the box it is drawn in (the record's font).
    struct Label {
        juce::String text;
        juce::Rectangle<float> box;
        juce::Justification justification;
    };
    // The labels for the corners as last built; asks the chart for prices and the bar step.
    virtual std::vector<Label> measureLabels();
    void drawMeasureLabels(juce::Graphics& g);

protected:
    // Time sides in the record's style, price sides dashed.
    void strokeEdge(juce::Graphics& g, const juce::Line<float>& edge) override;
    void paintLabels(juce::Graphics& g) override { drawMeasureLabels(g); }
    // A point as the chart locates it on the bar under it.
    KeyPoint located(juce::Point<float> p);
    // Whether a located point stands on a bar of the data (not right of the last one).
    static bool isOnBar(const KeyPoint& k) { return k.Time != -1 && k.Offset <= 0; }
    // Moves the whole shape to p unless a corner would leave the pane's left edge or the bars.
    void moveInsideBars(juce::Point<float> p);
    // The label text's width in the record's font, whole pixels.
    float textWidth(const juce::String& text) const;
};

class BoxLine : public SpaceTimeRectangle {
public:
    BoxLine();

    // Sets the left corner's y to the highest high and the right one's to the lowest low of
    // the bars between them (the pane's bottom and top with none), then the rectangle.
    void buildEdges(juce::Point<float>& a, juce::Point<float>& b) override;
    // The statistic of the bars between the corners; none for fewer than two bars.
    std::vector<Label> measureLabels() override;

protected:
    void strokeEdge(juce::Graphics& g, const juce::Line<float>& edge) override { strokeStyledPath(g, edge); }

    // The bars between the corners, refilled by every buildEdges.
    std::vector<CandleRecord> bars;
};
