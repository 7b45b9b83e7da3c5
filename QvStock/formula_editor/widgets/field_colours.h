// The colours of the formula dialogs' name fields: the frame at rest and with the focus, and the
// red frame and pink background of a name that is not acceptable.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace field_colours {

inline const juce::Colour frame(169, 176, 196);
inline const juce::Colour focusFrame(31, 118, 196);
inline const juce::Colour errorFrame(255, 65, 74);
inline const juce::Colour errorBackground(251, 234, 235);

}  // namespace field_colours
