// The dashed strokes of the drawing tools. A dashed line along an axis (the guides of the period,
// time, level and ruler tools) is filled dash by dash as rectangles, the same picture as JUCE's
// dashed stroke at a fraction of its cost (that strokes a path per dash); any other dashed line
// goes through the dashed stroke. Message thread, as painting.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace drawing_strokes {

// Dashes of line from its start: pattern holds count lengths, on and off in turn, starting on.
void strokeDashed(juce::Graphics& g, const juce::Line<float>& line, const float* pattern, int count, float thickness);

}  // namespace drawing_strokes
