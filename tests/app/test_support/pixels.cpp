/*
 * Scans images pixel by pixel to count, locate and compare colours; counting and locating need an
 * exact match, alpha included, and only near allows a tolerance.
 */
#include "test_support/pixels.h"

#include <cstdlib>

int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour) {
    int count = 0;
    // Keeps the scan inside the picture; an area wholly outside it counts 0.
    const auto clipped = area.getIntersection(image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (image.getPixelAt(x, y) == colour)
                ++count;
    return count;
}

// Matches at (2, 3) and (5, 4) give a rectangle at (2, 3), 4 wide and 2 high; no match gives an
// empty one.
juce::Rectangle<int> extentOf(const juce::Image& image, juce::Colour colour) {
    juce::Rectangle<int> extent;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == colour)
                extent = extent.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                          : extent.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return extent;
}

// Each channel must be within the tolerance by itself, the bound included.
bool near(juce::Colour a, juce::Colour b, int tolerance) {
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}
