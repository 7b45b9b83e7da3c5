// The pictures compiled into the program: one table per skin style (0 black, 1 white),
// holding the embedded image ids 2 to 29 (the program icon, the chart marks and tool strips,
// small buttons). The white table shares the black table's picture where the two skins use
// the same one.
#pragma once

#include <juce_graphics/juce_graphics.h>

// The picture for the style and id, decoded once and then served from JUCE's image cache;
// a null image for any other style or an id without a picture.
juce::Image loadEmbeddedSkinImage(int style, int id);
