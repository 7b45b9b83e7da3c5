// Circles, arcs and curves drawn from two anchors (three for the three-point curve):
// - the ellipse family: Cricle_Line (an axis-aligned ellipse with the first anchor as its top
//   or bottom vertex and the second as its left or right vertex), Arc_Line (the half of it
//   whose middle is the second anchor), FibonacciCircle (eleven rings scaled from that ellipse
//   with two dashed radius lines) and MultipleArc (six half circles about the first anchor,
//   the outermost through the second);
// - the curve family: Parabola (the arm of a parabola from its vertex through the second
//   anchor), Parabola3 (the parabola through three anchors), Sinusoidal (a sine wave with a zero
//   crossing on the first anchor and the next crest or trough on the second) and
//   LogarithmScrew (a golden spiral about the first anchor, starting at the second).
// The figure is derived from the anchors' screen positions at every paint (from the pointer
// while placing), in float pixels, drawn solid in the record's colour and width; nothing
// derived is stored. Anchors that cannot meet in a figure (equal x where a slope or a period
// needs a width) draw nothing. Message thread only.
#pragma once

#include <optional>
#include <vector>

#include "drawing/figure_line.h"

namespace curve_geometry {
// The two foci of the ellipse through a vertex pair and the length of its major axis.
struct Foci {
    juce::Point<float> first, second;
    float majorAxis = 0;
};
// The axis-aligned ellipse about centre with half axes dx and dy.
Foci ellipseFoci(juce::Point<float> centre, float dx, float dy);
// Whether the point lies within limit of that ellipse's outline (focal distances).
bool nearEllipse(const Foci& foci, juce::Point<float> point, float limit);

// y = A x^2 + B x + C.
struct Quadratic {
    double A = 0, B = 0, C = 0;
    float at(float x) const { return static_cast<float>(A * x * x + B * x + C); }
};
// The parabola through three points; none when two of them share an x.
std::optional<Quadratic> parabolaThrough(juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3);
}  // namespace curve_geometry

class Cricle_Line : public FigureLine {
public:
    Cricle_Line();

    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Within the hit tolerance (strictly) of the ellipse's outline; nothing where nothing is
    // drawn.
    bool hitTestLine(juce::Point<float> point) override;

    // The ellipse (or ring, or circle) box derived from the two points.
    virtual void computeShape(juce::Point<float> first, juce::Point<float> second);
    const juce::Rectangle<float>& getEllipseBounds() const { return ellipseBounds; }

protected:
    juce::Rectangle<float> ellipseBounds;
    // The two points the shape was last derived from.
    juce::Point<float> shapeFirst, shapeSecond;
};

class Arc_Line : public Cricle_Line {
public:
    Arc_Line();
    void paint(juce::Graphics&) override;
    bool hitTestLine(juce::Point<float> point) override;
    void computeShape(juce::Point<float> first, juce::Point<float> second) override;
    const juce::Rectangle<int>& getHiddenArea() const { return hiddenArea; }

private:
    // The half of the box (grown by 2 pixels) left out of the clip region.
    juce::Rectangle<int> hiddenArea;
};

// Its anchors sit on bar centres: every pointer is located on its bar, and one right of the last
// bar does nothing.
class FibonacciCircle : public Cricle_Line {
public:
    FibonacciCircle();
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool hitTestLine(juce::Point<float> point) override;
    void computeShape(juce::Point<float> first, juce::Point<float> second) override;
    // The guide lines and the rings.
    virtual void drawRings(juce::Graphics& g);

    static const std::vector<float>& ringRatios();
    const juce::Line<float>& getVerticalRadius() const { return verticalRadius; }
    const juce::Line<float>& getHorizontalRadius() const { return horizontalRadius; }

protected:
    void pressOnSelected(juce::Point<float> pointer) override { pressSelectedOnBar(pointer); }

    juce::Line<float> verticalRadius, horizontalRadius;
};

class MultipleArc : public FibonacciCircle {
public:
    MultipleArc();
    bool hitTestLine(juce::Point<float> point) override;
    void computeShape(juce::Point<float> first, juce::Point<float> second) override;
    void drawRings(juce::Graphics& g) override;

    static const std::vector<float>& arcRatios();
    bool isUpward() const { return upward; }
    const juce::Line<float>& getBaseLine() const { return baseLine; }

private:
    juce::Line<float> baseLine;
    bool upward = false;
};

class Parabola : public FigureLine {
public:
    Parabola();

    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Within the hit tolerance (strictly) of a segment of the curve.
    bool hitTestLine(juce::Point<float> point) override;

    // Rebuilds the sampled curve from the two points.
    virtual void computeCurve(juce::Point<float> first, juce::Point<float> second);
    // Draws the segments in order up to the first that is not finite.
    virtual void drawCurve(juce::Graphics& g);
    const std::vector<juce::Line<float>>& getSegments() const { return segments; }

protected:
    // Appends the segment from the previous end (or from start when there is none) to end.
    void appendSegment(juce::Point<float> start, juce::Point<float> end);
    void drawSegments(juce::Graphics& g) const;
    // The placing drag: the pointer, resolved with snapping.
    void dragAnchors(const juce::MouseEvent& e);

    std::vector<juce::Line<float>> segments;
};

// The first two anchors by press, drag and release, the third by a further click; the curve
// follows the pointer in between.
class Parabola3 : public Parabola {
public:
    Parabola3();
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void fitThreePoints(juce::Point<float> first, juce::Point<float> second, juce::Point<float> third);

private:
    juce::Line<float> previewLine;
};

class Sinusoidal : public Parabola {
public:
    Sinusoidal();
    void computeCurve(juce::Point<float> first, juce::Point<float> second) override;
};

class LogarithmScrew : public Parabola {
public:
    LogarithmScrew();
    void computeCurve(juce::Point<float> first, juce::Point<float> second) override;
    void drawCurve(juce::Graphics& g) override;
    const juce::Line<float>& getRadiusLine() const { return radiusLine; }

private:
    juce::Line<float> radiusLine;
};
