// Small helpers of the tools that paint and hit-test lines derived from their anchors.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "drawing/dashed_stroke.h"

namespace figure_lines {

// The value of a list element that holds no line yet.
inline juce::Line<float> placeholder() { return {-1.0f, -1.0f, -1.0f, -1.0f}; }

// False for a placeholder and for a line whose end x is not a number.
inline bool isLaidOut(const juce::Line<float>& line) { return line.getEndX() != -1.0f && !std::isnan(line.getEndX()); }

// Whether a line holds drawable coordinates (no NaN or infinity).
inline bool isFinite(const juce::Line<float>& line) {
    return std::isfinite(line.getStartX()) && std::isfinite(line.getStartY()) && std::isfinite(line.getEndX()) &&
           std::isfinite(line.getEndY());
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

// The distance from the point to the nearest point of the segment, ends included.
inline float distanceTo(const juce::Line<float>& segment, juce::Point<float> p) { return nearestOn(segment, p).distance; }

// Its square, without the root.
inline float distanceSquaredTo(const juce::Line<float>& segment, juce::Point<float> p) {
    const auto start = segment.getStart();
    const auto along = segment.getEnd() - start;
    const float length2 = along.x * along.x + along.y * along.y;
    const auto from = p - start;
    const float t = length2 > 0 ? juce::jlimit(0.0f, 1.0f, (from.x * along.x + from.y * along.y) / length2) : 0.0f;
    const auto off = from - along * t;
    return off.x * off.x + off.y * off.y;
}

// Whether the point lies beyond tolerance around the segment's box, and so beyond tolerance of
// the segment.
inline bool outsideBox(const juce::Line<float>& segment, juce::Point<float> p, float tolerance) {
    const auto a = segment.getStart(), b = segment.getEnd();
    return p.x < std::min(a.x, b.x) - tolerance || p.x > std::max(a.x, b.x) + tolerance ||
           p.y < std::min(a.y, b.y) - tolerance || p.y > std::max(a.y, b.y) + tolerance;
}

// Whether a laid-out line of the list lies within tolerance of the point, ends included.
inline bool anyWithin(const std::vector<juce::Line<float>>& lines, juce::Point<float> point, float tolerance) {
    const float tolerance2 = tolerance * tolerance;
    for (const auto& line : lines)
        if (isLaidOut(line) && !outsideBox(line, point, tolerance) && distanceSquaredTo(line, point) <= tolerance2)
            return true;
    return false;
}

// A secondary line: dashed 2 pixels on, 4 off, at the given width.
inline void strokeDashed(juce::Graphics& g, const juce::Line<float>& line, float thickness) {
    static const float pattern[] = {2.0f, 4.0f};
    drawing_strokes::strokeDashed(g, line, pattern, 2, thickness);
}

}  // namespace figure_lines
