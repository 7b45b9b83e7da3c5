/*
 * Maps drawing calls in design units onto a JUCE graphics context. A constructor saves the
 * context's state and adds a scale, and the state comes back when the object is destroyed. Colour
 * and width persist between calls; most shape methods build a path and pass it to stroke or fill,
 * which apply them.
 */
#include "sketch.h"

#include <algorithm>
#include <cmath>

// Values are read in pairs; an odd last value is dropped by the integer division, and fewer than
// two values give an empty path.
juce::Path polyPath(std::initializer_list<float> xy, bool closed) {
    juce::Path path;
    const float* v = xy.begin();
    const size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0)
            path.startNewSubPath(v[0], v[1]);
        else
            path.lineTo(v[2 * i], v[2 * i + 1]);
    }
    if (closed) path.closeSubPath();
    return path;
}

Sketch::Sketch(juce::Graphics& g, float scaleX, float scaleY) : g_(g), state_(g) {
    g_.addTransform(juce::AffineTransform::scale(scaleX, scaleY));
}

Sketch::Sketch(juce::Graphics& g, float x, float y, float unit) : g_(g), state_(g) {
    // Scaling comes before the shift, so x and y stay in pixels: with unit 2 and x = 48, design x
    // 12 lands at 72.
    g_.addTransform(juce::AffineTransform::scale(unit).translated(x, y));
}

Sketch& Sketch::colour(juce::Colour c) {
    colour_ = c;
    return *this;
}

Sketch& Sketch::width(float w) {
    width_ = w;
    return *this;
}

void Sketch::stroke(const juce::Path& path) {
    g_.setColour(colour_);
    // The transform scales the width too, so lines thicken with the picture.
    g_.strokePath(path, juce::PathStrokeType(width_, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Sketch::fill(const juce::Path& path) {
    g_.setColour(colour_);
    g_.fillPath(path);
}

// Uses its own colours and leaves the pen's stored colour untouched.
void Sketch::fillGradient(const juce::Path& path, juce::Colour from, juce::Point<float> p1, juce::Colour to,
                          juce::Point<float> p2) {
    g_.setGradientFill(juce::ColourGradient(from, p1, to, p2, false));
    g_.fillPath(path);
}

void Sketch::line(float x1, float y1, float x2, float y2) {
    juce::Path p;
    p.startNewSubPath(x1, y1);
    p.lineTo(x2, y2);
    stroke(p);
}

void Sketch::dashed(float x1, float y1, float x2, float y2, float dash, float gap) {
    const float length = std::hypot(x2 - x1, y2 - y1);
    // Equal end points would otherwise divide by zero below.
    if (length <= 0.0f) return;
    const float dx = (x2 - x1) / length, dy = (y2 - y1) / length;
    juce::Path p;
    // The last dash is cut at the end point: length 5 with dash 2 and gap 2 gives 0 to 2 and 4 to
    // 5. The sum of dash and gap must be positive for the loop to advance.
    for (float t = 0.0f; t < length; t += dash + gap) {
        const float e = std::min(length, t + dash);
        p.startNewSubPath(x1 + dx * t, y1 + dy * t);
        p.lineTo(x1 + dx * e, y1 + dy * e);
    }
    g_.setColour(colour_);
    // Butt caps keep the gaps open; round caps of width 1.5 would shrink a gap of 2 to 0.5.
    g_.strokePath(p, juce::PathStrokeType(width_, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void Sketch::poly(std::initializer_list<float> xy, bool closed) { stroke(polyPath(xy, closed)); }

void Sketch::fillPoly(std::initializer_list<float> xy) { fill(polyPath(xy, true)); }

void Sketch::rect(float x, float y, float w, float h, float corner) {
    juce::Path p;
    p.addRoundedRectangle(x, y, w, h, corner);
    stroke(p);
}

void Sketch::fillRect(float x, float y, float w, float h, float corner) {
    juce::Path p;
    p.addRoundedRectangle(x, y, w, h, corner);
    fill(p);
}

void Sketch::ellipse(float cx, float cy, float rx, float ry) {
    juce::Path p;
    p.addEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
    stroke(p);
}

void Sketch::fillEllipse(float cx, float cy, float rx, float ry) {
    juce::Path p;
    p.addEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
    fill(p);
}

void Sketch::arc(float cx, float cy, float rx, float ry, float a, float b) {
    juce::Path p;
    p.addCentredArc(cx, cy, rx, ry, 0.0f, a, b, true);
    stroke(p);
}
