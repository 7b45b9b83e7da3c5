// What the indicator panes read of the skin manager, without making one: the skin style and
// the formula colours of the current skin. With no manager (a pane drawn outside the program)
// the style is that of JUCE's default look-and-feel and formula colours stand as the formula
// gave them.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kline {

// 0 black, 1 white.
int currentSkinStyle();
// A formula colour (0x00RRGGBB) made opaque, replaced by the white skin's colour set there.
juce::Colour formulaColour(int rgb);
// A colour of JUCE's default look-and-feel (the current skin).
juce::Colour skinColour(int colourId);

}  // namespace kline
