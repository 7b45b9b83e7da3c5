// The painters' cheap fills cover the pixels of the Graphics calls they stand for: a candle's
// outline as drawRect draws it, a grid row's dashes as drawDashedLine draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <juce_graphics/juce_graphics.h>

#include "kline/view/fills.h"

namespace {

using Painting = std::function<void(juce::Graphics&)>;

juce::Image paintedBy(const Painting& paint) {
    juce::Image image(juce::Image::ARGB, 90, 40, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::red);
    paint(g);
    return image;
}

// The number of pixels that differ by more than `levels` in a channel, and the first of them.
int differingPixels(const Painting& ours, const Painting& graphics, juce::String& first, int levels = 0) {
    const auto a = paintedBy(ours);
    const auto b = paintedBy(graphics);
    const auto near = [levels](juce::Colour p, juce::Colour q) {
        return std::abs(p.getAlpha() - q.getAlpha()) <= levels && std::abs(p.getRed() - q.getRed()) <= levels &&
               std::abs(p.getGreen() - q.getGreen()) <= levels && std::abs(p.getBlue() - q.getBlue()) <= levels;
    };
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            if (near(a.getPixelAt(x, y), b.getPixelAt(x, y)))
                continue;
            if (count++ == 0)
                first = juce::String(x) + "," + juce::String(y) + ": " + a.getPixelAt(x, y).toDisplayString(true) +
                        " instead of " + b.getPixelAt(x, y).toDisplayString(true);
        }
    }
    return count;
}

TEST(Fills, AnOutlineCoversWhatDrawRectDoes) {
    // Bodies of candles: wide, one pixel high or wide, and too small for an inside.
    const juce::Rectangle<int> bodies[] = {{5, 5, 20, 12}, {30, 8, 1, 15}, {40, 3, 9, 1}, {55, 4, 2, 2}, {60, 6, 0, 5}};
    for (const auto& body : bodies) {
        juce::String first;
        EXPECT_EQ(differingPixels([&](juce::Graphics& g) { kline::drawOutline(g, body); },
                                  [&](juce::Graphics& g) { g.drawRect(body, 1); }, first),
                  0)
            << body.toString() << " " << first;
    }
}

TEST(Fills, DashedRowsCoverWhatDrawDashedLineDoes) {
    static const float dashes[] = {3.0f, 4.0f, 3.0f, 4.0f};
    static const float uneven[] = {5.0f, 2.0f, 1.0f, 3.0f};
    struct Case {
        std::vector<float> rows;
        float width;
        const float* pattern;
    };
    // Whole, half and other rows; widths that end inside a dash and inside a gap.
    const Case cases[] = {
        {{10.0f}, 80.0f, dashes},
        {{4.5f, 20.25f, 33.7f}, 61.0f, dashes},
        {{12.0f, 18.6f}, 45.5f, uneven},
        {{7.0f}, 2.0f, dashes},
    };
    // A dash's edge table comes from a rectangle here and from a line's path there: their
    // coverage may round one level apart.
    for (const auto& c : cases) {
        juce::String first;
        const int differing = differingPixels(
            [&](juce::Graphics& g) { kline::fillDashedRows(g, c.rows, c.width, c.pattern, 4); },
            [&](juce::Graphics& g) {
                for (const float y : c.rows)
                    g.drawDashedLine({0.0f, y, c.width, y}, c.pattern, 4, 1.0f);
            },
            first, 1);
        EXPECT_EQ(differing, 0) << "width " << c.width << ", first row " << c.rows.front() << ": " << first;
    }
}

}  // namespace
