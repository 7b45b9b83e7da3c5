// Pictures that tests lay out as the skin's or a page's image files.
#pragma once

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

// An opaque image of one colour.
inline juce::Image solidImage(juce::Colour colour, int width, int height) {
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    return image;
}

// Writes a PNG of one colour, making its folder and replacing the file; fails the test when the
// file cannot be written.
inline void writeSolidPng(const juce::File& file, juce::Colour colour, int width, int height) {
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(solidImage(colour, width, height), out));
}

// The contrast ratio of two opaque colours, as the web's accessibility guidelines measure it:
// 1 for equal colours, 21 for black on white. Text wants 4.5, other marks 3.
inline double contrastRatio(juce::Colour a, juce::Colour b) {
    const auto luminance = [](juce::Colour c) {
        const auto channel = [](juce::uint8 value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of the picture's opaque pixels within the area (its ink, edges left out).
inline juce::Colour inkOf(const juce::Image& image, juce::Rectangle<int> area) {
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const auto pixel = image.getPixelAt(x, y);
            if (pixel.getAlpha() < 250)
                continue;
            red += pixel.getRed();
            green += pixel.getGreen();
            blue += pixel.getBlue();
            ++count;
        }
    if (count == 0)
        return juce::Colours::transparentBlack;
    return juce::Colour(static_cast<juce::uint8>(red / count), static_cast<juce::uint8>(green / count),
                        static_cast<juce::uint8>(blue / count));
}

