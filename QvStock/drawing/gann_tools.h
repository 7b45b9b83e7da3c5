// Gann constructions on two anchors: the first is the origin, the second fixes the units (one
// time unit is the horizontal distance between them, one price unit the vertical). A ratio e
// gives a ray from an anchor (or a corner of the box) through the point e price units above or
// below it on the vertical through the second anchor.
// - GannAngleLine: the 1x1 ray and the rays of 8, 4, 3, 2, 1/2, 1/3, 1/4 and 1/8, dashed;
// - GannBox: both diagonals and the box, with fans of 4, 2, 1/2 and 1/4 (dashed) from the first
//   anchor and from the corner beside it;
// - SpeedDownLine: the speed-resistance rays of 0.382, 0.5 and 0.618.
// A base line that is exactly horizontal or vertical gives the base ray alone. The lines are
// derived from the anchors at every paint (from the pointer while placing); anchors sit on bar
// centres and a drag right of the last bar is ignored. Message thread only.
#pragma once

#include <vector>

#include "drawing/figure_line.h"

class GannAngleLine : public FigureLine {
public:
    GannAngleLine();

    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Within the hit tolerance of any drawn line, ends included.
    bool hitTestLine(juce::Point<float> point) override;

    // With the base line alone in drawnLines: extends it to a ray and, unless it is exactly
    // horizontal or vertical, appends the derived lines of the tool.
    void buildAngleLines();
    const std::vector<juce::Line<float>>& getDrawnLines() const { return drawnLines; }
    // The elements painted dashed, from this one to the end; the others are stroked in the
    // record's line mode.
    virtual std::size_t firstDashedLine() const { return 1; }

protected:
    // The lines derived from the base line from s to e (before extension), after the base ray.
    virtual void appendDerivedLines(juce::Point<float> s, juce::Point<float> e);
    // The grab is located on its bar; none right of the last bar.
    void pressOnSelected(juce::Point<float> pointer) override { pressSelectedOnBar(pointer); }
    // The anchors are never snapped to a bar's prices.
    bool snapsLastAnchor() const override { return false; }
    // For each ratio e, the ray from origin through (endX, riseFrom + rise * e).
    void appendFan(juce::Point<float> origin, float endX, float riseFrom, float rise, std::initializer_list<float> ratios);

    std::vector<juce::Line<float>> drawnLines;
};

class GannBox : public GannAngleLine {
public:
    GannBox();
    std::size_t firstDashedLine() const override { return 6; }

protected:
    void appendDerivedLines(juce::Point<float> s, juce::Point<float> e) override;
};

class SpeedDownLine : public GannAngleLine {
public:
    SpeedDownLine();
    std::size_t firstDashedLine() const override { return drawnLines.size(); }

protected:
    void appendDerivedLines(juce::Point<float> s, juce::Point<float> e) override;
};
