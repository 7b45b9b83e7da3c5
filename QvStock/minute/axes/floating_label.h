// The floating label of the chart's axes that shows the time or value under the mouse: the
// axis' font, centred, above the axis, never taking the mouse, in the skin's tip colours.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace minute {

// Sets the label up as a hidden child of the axis.
void addFloatingLabel(juce::Component& axis, juce::Label& label, const juce::Font& font);
// Takes the label's colours from the axis' current skin.
void colourFloatingLabel(juce::Component& axis, juce::Label& label);

}  // namespace minute
