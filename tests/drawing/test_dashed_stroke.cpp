// The tools' dashed stroke covers the pixels of JUCE's dashed stroke: along an axis it fills the
// dashes itself, in either direction, at any width and with either pattern of the line modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <juce_graphics/juce_graphics.h>

#include "drawing/dashed_stroke.h"

namespace {

constexpr int pictureWidth = 120, pictureHeight = 120;

juce::Image paintedBy(const std::function<void(juce::Graphics&)>& paint) {
    juce::Image image(juce::Image::ARGB, pictureWidth, pictureHeight, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::orange);
    paint(g);
    return image;
}

// Pixels whose stored (premultiplied) channels differ by more than two levels (a dash's edge
// table comes from a rectangle here and from a line's path there: at an edge off the pixel grid
// their coverage may round two levels apart), and the first of them.
int differingPixels(const juce::Image& a, const juce::Image& b, juce::String& first) {
    const juce::Image::BitmapData ours(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData theirs(b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const auto* p = ours.getPixelPointer(x, y);
            const auto* q = theirs.getPixelPointer(x, y);
            bool near = true;
            for (int channel = 0; channel < ours.pixelStride; ++channel)
                near = near && std::abs(p[channel] - q[channel]) <= 2;
            if (!near && count++ == 0)
                first = juce::String(x) + "," + juce::String(y) + ": " + a.getPixelAt(x, y).toDisplayString(true) +
                        " instead of " + b.getPixelAt(x, y).toDisplayString(true);
        }
    return count;
}

TEST(DashedStroke, CoversWhatJuceDashedStrokeDoes) {
    static const float dotted[] = {2.0f, 4.0f};
    static const float dashDot[] = {2.0f, 4.0f, 8.0f, 4.0f};
    struct Case {
        const char* what;
        juce::Line<float> line;
        const float* pattern;
        int count;
        float thickness;
    };
    // Whole and fractional positions, lengths that end inside a dash and inside a gap, both
    // directions, thin and thick, a line too short to draw and a slanted one.
    const Case cases[] = {
        {"rightwards", {10.0f, 20.0f, 110.0f, 20.0f}, dotted, 2, 1.0f},
        {"leftwards, half pixel", {107.5f, 30.5f, 12.25f, 30.5f}, dotted, 2, 1.0f},
        {"downwards, thick", {40.0f, 5.0f, 40.0f, 98.0f}, dotted, 2, 2.0f},
        {"upwards, dash-dot", {60.3f, 115.0f, 60.3f, 3.6f}, dashDot, 4, 1.0f},
        {"dash-dot ending in a dash", {5.0f, 70.0f, 36.0f, 70.0f}, dashDot, 4, 2.0f},
        {"ending in a gap", {5.0f, 90.0f, 10.0f, 90.0f}, dotted, 2, 1.0f},
        {"shorter than a dash", {80.0f, 50.0f, 80.0f, 51.0f}, dashDot, 4, 2.0f},
        {"nothing to draw", {30.0f, 100.0f, 30.05f, 100.0f}, dotted, 2, 1.0f},
        {"slanted", {5.0f, 5.0f, 100.0f, 60.0f}, dashDot, 4, 1.0f},
    };
    for (const auto& c : cases) {
        const auto ours = paintedBy([&](juce::Graphics& g) {
            drawing_strokes::strokeDashed(g, c.line, c.pattern, c.count, c.thickness);
        });
        const auto juces = paintedBy([&](juce::Graphics& g) {
            g.drawDashedLine(c.line, c.pattern, c.count, c.thickness);
        });
        juce::String first;
        EXPECT_EQ(differingPixels(ours, juces, first), 0) << c.what << ": " << first;
    }
}

}  // namespace
