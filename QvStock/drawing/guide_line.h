// One derived line of a level, measuring or period tool, with the text drawn beside it. Tools
// hold them by value and rebuild them from their anchors on every paint; they are never saved.
#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

// Every member has an initialiser, so a brace list may name only the leading ones.
struct GuideLine {
    // In the drawing object's coordinates.
    juce::Line<float> line{};
    // Empty for no text.
    juce::String label{};
    // The number the label shows, for tools that derive further lines from it (a count of
    // bars, a price); empty when the label shows no number.
    std::optional<double> value{};
};
