// Pixel checks on rendered components.
#pragma once

#include <juce_graphics/juce_graphics.h>

// Pixels of the area that hold exactly this colour.
int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);
// The smallest rectangle holding every pixel of that colour; empty when there is none.
juce::Rectangle<int> extentOf(const juce::Image& image, juce::Colour colour);
// Whether the two colours differ by at most tolerance in every channel.
bool near(juce::Colour a, juce::Colour b, int tolerance = 6);
