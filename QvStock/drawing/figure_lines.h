// Small helpers of the tools that paint and hit-test a list of lines derived from their anchors.
#pragma once

#include <cmath>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace figure_lines {

// The value of a list element that holds no line yet.
inline juce::Line<float> placeholder() { return {-1.0f, -1.0f, -1.0f, -1.0f}; }

// False for a placeholder and for a line whose end x is not a number.
inline bool isLaidOut(const juce::Line<float>& line) { return line.getEndX() != -1.0f && !std::isnan(line.getEndX()); }

// Whether a laid-out line of the list lies within tolerance of the point, ends included.
inline bool anyWithin(const std::vector<juce::Line<float>>& lines, juce::Point<float> point, float tolerance) {
    juce::Point<float> nearest;
    for (const auto& line : lines)
        if (isLaidOut(line) && line.getDistanceFromPoint(point, nearest) <= tolerance)
            return true;
    return false;
}

// A secondary line: dashed 2 pixels on, 4 off, at the given width.
inline void strokeDashed(juce::Graphics& g, const juce::Line<float>& line, float thickness) {
    static const float pattern[] = {2.0f, 4.0f};
    g.drawDashedLine(line, pattern, 2, thickness);
}

// The point of the segment nearest to p, ends included, and its distance.
struct Nearest {
    juce::Point<float> point;
    float distance;
};
inline Nearest nearestOn(const juce::Line<float>& segment, juce::Point<float> p) {
    Nearest n;
    n.distance = segment.getDistanceFromPoint(p, n.point);
    return n;
}

}  // namespace figure_lines
