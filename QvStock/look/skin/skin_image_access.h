// What the skins use of the skin pictures: the skin image table and the pictures compiled into
// the program. Every call from the skins goes through here.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skin_images {

// Embedded picture id of the program icon, drawn in window title bars.
constexpr int programIconId = 2;

// Rebuilds the skin image table from a skin's image folder.
void loadSkin(const juce::String& folder);

// Deletes the skin image table; the skin manager calls this when it goes.
void releaseTable();

// The embedded picture of a skin (style 0 black, 1 white) by id; a null image when there is none.
juce::Image embedded(int style, int id);

}  // namespace skin_images
