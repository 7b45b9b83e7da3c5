// A small pen for icon drawing: strokes and fills in a design grid that is scaled to the
// picture, with round caps and joins.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

class Sketch {
public:
    // Draws with the given scale from design units to pixels.
    Sketch(juce::Graphics& g, float scaleX, float scaleY);
    // Draws into the image area that starts at (x, y), a grid of `unit` pixels per unit.
    Sketch(juce::Graphics& g, float x, float y, float unit);

    Sketch& colour(juce::Colour c);
    Sketch& width(float w);

    void line(float x1, float y1, float x2, float y2);
    void dashed(float x1, float y1, float x2, float y2, float dash = 2.0f, float gap = 2.0f);
    // Open polyline through the points x0, y0, x1, y1, ...; closed when asked.
    void poly(std::initializer_list<float> xy, bool closed = false);
    void fillPoly(std::initializer_list<float> xy);
    void rect(float x, float y, float w, float h, float corner = 0.0f);
    void fillRect(float x, float y, float w, float h, float corner = 0.0f);
    void ellipse(float cx, float cy, float rx, float ry);
    void fillEllipse(float cx, float cy, float rx, float ry);
    // Arc of the ellipse from angle a to b (radians, 0 = up, clockwise).
    void arc(float cx, float cy, float rx, float ry, float a, float b);
    void stroke(const juce::Path& path);
    void fill(const juce::Path& path);
    void fillGradient(const juce::Path& path, juce::Colour from, juce::Point<float> p1, juce::Colour to,
                      juce::Point<float> p2);

    juce::Graphics& graphics() { return g_; }

private:
    juce::Graphics& g_;
    juce::Graphics::ScopedSaveState state_;
    juce::Colour colour_ = juce::Colours::white;
    float width_ = 1.5f;
};

// Polyline or polygon path through the points x0, y0, x1, y1, ...
juce::Path polyPath(std::initializer_list<float> xy, bool closed);
